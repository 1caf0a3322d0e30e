#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Skills: a request is mapped by keywords to a few skills; each brings a prompt text and the
// tools it needs. The chosen skills make the system message and the tools the model may use.
namespace kestrova {

/// One skill. Only `id`, `tools` and `systemPrompt` reach the model; `name` and
/// `description` belong to the record but are shown nowhere.
struct Skill {
    std::string id;
    std::string name;
    std::string description;
    std::vector<std::string> tools;
    std::string systemPrompt;
};

/// The skills chosen for one request, in the order their blocks appear in the system message.
using SkillList = std::vector<const Skill*>;

/// The nine skills, in the order their blocks would appear in a system message.
extern const std::vector<Skill> SKILLS;

/// The skills of a full generation, in this order.
inline constexpr std::array<std::string_view, 4> FULL_GENERATION_SKILLS = {
    "jd_analyze", "profile_match", "resume_generate", "resume_style_car"};

/// What the caller passes with each request, none of it trimmed: the JD as typed, the open
/// archive as two-space JSON, the target company and role as typed.
struct AgentContext {
    std::string jd;
    std::string fileXJson;
    std::string targetCompany;
    std::string targetRole;
};

/// The skill with this id, or nullptr.
const Skill* findSkill(std::string_view id);

/// The skills with these ids, in their order; ids of no skill are left out.
SkillList findSkills(const std::vector<std::string>& ids);

/// The skill ids for a user's message, by keyword (ASCII letters compared without case),
/// in routing order without repeats. Never empty: a message that matches no keyword gets
/// resume_generate, resume_style_car, bullet_rewrite.
std::vector<std::string> routeSkills(std::string_view message);

/// The tools the model may use with these skills: their own tools in skill order, each
/// once, plus get_resume, apply_resume_patch and list_sections unless the skills are
/// exactly {export_assist}.
std::vector<std::string> toolWhitelist(const SkillList& skills);

/// The system message for these skills and this context: the fixed instructions, the
/// targets and JD ("(未提供)" for an empty one), the first 12,000 UTF-16 code units of the
/// archive JSON, and one block per skill. Ends with a line feed.
std::string composeSystem(const SkillList& skills, const AgentContext& context);

}  // namespace kestrova
