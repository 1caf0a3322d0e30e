/*
 * Keeps the agent's tools in one vector in registration order and serves them in three shapes:
 * plain listings, a name-to-label map for the feed, and chat-completions function definitions
 * filtered by a list of names. Every call goes through callTool, which finds the tool by a linear
 * scan by name and turns an unknown name or anything a handler throws into an error result, so the
 * agent loop only ever receives a ToolResult. textResult and jsonResult build results with a
 * single text element.
 */
#include "agent/tool_registry.hpp"

#include <algorithm>
#include <exception>
#include <utility>

namespace kestrova {

// Line feeds go only between elements: "a" and "b" give "a\nb", a single element gives its text
// unchanged, and no elements give an empty string.
std::string ToolResult::text() const {
    std::string joined;
    for (std::size_t i = 0; i < content.size(); ++i) {
        joined += i == 0 ? "" : "\n";
        joined += content[i].text;
    }
    return joined;
}

ToolResult textResult(std::string text, bool isError) {
    return ToolResult{{ToolContent{"text", std::move(text)}}, isError};
}

ToolResult jsonResult(const Json& value) {
    return textResult(serializeJson(value, 2));
}

// Replacing in place keeps the order stable: registering a known name again overwrites that slot
// rather than moving the tool to the end, so listTools and toOpenAITools keep their order.
void ToolRegistry::registerTool(Tool tool) {
    const auto same = std::find_if(m_tools.begin(), m_tools.end(),
                                   [&](const Tool& known) { return known.name == tool.name; });
    if (same == m_tools.end()) {
        m_tools.push_back(std::move(tool));
    } else {
        *same = std::move(tool);
    }
}

Json ToolRegistry::listTools() const {
    Json list = Json::array();
    for (const Tool& tool : m_tools) {
        list.push_back(Json{{"name", tool.name},
                            {"description", tool.description},
                            {"inputSchema", tool.inputSchema}});
    }
    return list;
}

std::vector<std::string> ToolRegistry::getToolNames() const {
    std::vector<std::string> names;
    for (const Tool& tool : m_tools) {
        names.push_back(tool.name);
    }
    return names;
}

Json ToolRegistry::feedLabels() const {
    Json labels = Json::object();
    for (const Tool& tool : m_tools) {
        labels[tool.name] = tool.label;
    }
    return labels;
}

ToolResult ToolRegistry::callTool(const std::string& name, const Json& args) const {
    const Tool* tool = find(name);
    if (tool == nullptr) {
        return textResult("Unknown tool: " + name, true);
    }
    // std::exception's message goes into the text and anything else thrown gets a fixed wording,
    // so no exception reaches the agent.
    try {
        return tool->handler(args);
    } catch (const std::exception& failure) {
        return textResult("Tool " + name + " failed: " + failure.what(), true);
    } catch (...) {
        return textResult("Tool " + name + " failed: unknown error", true);
    }
}

Json ToolRegistry::toOpenAITools(const std::optional<std::vector<std::string>>& names) const {
    Json definitions = Json::array();
    for (const Tool& tool : m_tools) {
        // An empty vector, unlike no vector at all, filters out every tool and yields an empty
        // array. Names that were never registered match nothing.
        if (names && std::find(names->begin(), names->end(), tool.name) == names->end()) {
            continue;
        }
        definitions.push_back(Json{{"type", "function"},
                                   {"function",
                                    {{"name", tool.name},
                                     {"description", tool.description},
                                     {"parameters", tool.inputSchema}}}});
    }
    return definitions;
}

const Tool* ToolRegistry::find(const std::string& name) const {
    const auto found = std::find_if(m_tools.begin(), m_tools.end(),
                                    [&](const Tool& tool) { return tool.name == name; });
    // The pointer points into m_tools and stays valid only until a later registerTool grows the
    // vector.
    return found == m_tools.end() ? nullptr : &*found;
}

}  // namespace kestrova
