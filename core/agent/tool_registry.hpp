#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/json.hpp"

// The tools the agent may call, by name, with their descriptions and argument schemas as
// the model sees them. A tool never fails towards the agent: every problem is a result text.
namespace kestrova {

/// One element of a tool result: `type` "text" and the text.
struct ToolContent {
    std::string type;
    std::string text;
};

/// What a tool yields: one text element, and whether it reports a problem (the agent hands
/// either kind to the model alike).
struct ToolResult {
    std::vector<ToolContent> content;
    bool isError = false;

    /// The texts of `content` joined by line feeds: what the model reads.
    std::string text() const;
};

/// The result with this one text.
ToolResult textResult(std::string text, bool isError = false);

/// The result whose text is `value` as JSON with two-space indentation, non-ASCII as itself.
ToolResult jsonResult(const Json& value);

/// A tool's work: takes the argument object and yields the result. It may throw; the
/// registry turns the exception into an error result.
using ToolHandler = std::function<ToolResult(const Json& args)>;

/// A named tool: its description and JSON Schema of arguments are shown to the model, its
/// label ("读取当前简历。") to the user, as the agent feed's line for each call of it.
struct Tool {
    std::string name;
    std::string label;
    std::string description;
    Json inputSchema;
    ToolHandler handler;
};

/// The tools by name, in registration order.
class ToolRegistry {
public:
    /// Adds `tool` under its name. A tool of a name already taken replaces the earlier one
    /// in its place.
    void registerTool(Tool tool);

    /// The tools in registration order, each as {"name", "description", "inputSchema"}.
    Json listTools() const;

    /// The names in registration order.
    std::vector<std::string> getToolNames() const;

    /// {name: label} of the tools in registration order: the feed's line for each call.
    Json feedLabels() const;

    /// Runs the tool `name` with `args`. Never fails: an unknown name yields the error
    /// result "Unknown tool: {name}", a handler that throws "Tool {name} failed: {message}".
    ToolResult callTool(const std::string& name, const Json& args = Json::object()) const;

    /// The chat-completions definitions ({"type": "function", "function": {"name",
    /// "description", "parameters"}}) of the registered tools whose names are in `names`
    /// (all when none are given), in registration order.
    Json toOpenAITools(const std::optional<std::vector<std::string>>& names = std::nullopt) const;

private:
    const Tool* find(const std::string& name) const;

    std::vector<Tool> m_tools;
};

}  // namespace kestrova
