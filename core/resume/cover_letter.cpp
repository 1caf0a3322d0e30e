/*
 * Turns a resume's cover letter between three forms: its stored JSON, the arguments of the
 * set_cover_letter tool, and plain text. renderSafeCoverLetter is forgiving: it fills each
 * expected member with a text, turning numbers and booleans into text and other values into "", so
 * readers never meet a missing or mistyped member. coverLetterFromToolArguments is strict: it
 * checks members in the order recipient, date, salutation, paragraphs, closing, signature, and
 * stops at the first fault with a refusal ending in a sample call. coverLetterToPlainText shapes
 * the letter forgivingly first, so it can read every member as a text without checks.
 */
#include "resume/cover_letter.hpp"

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "archive/document_shape.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// The three members of a recipient, in the order coverLetterToPlainText writes them.
constexpr const char* kRecipientFields[] = {"company", "role", "person"};
// The members of a letter after `recipient`, in reading order.
constexpr const char* kTextFields[] = {"date", "salutation", "closing", "signature"};
// The upper bound paragraphsFrom checks; its refusal texts state the same 1 to 8 range, so both
// must change together.
constexpr std::size_t kMostParagraphs = 8;

// A value where a text belongs: texts, numbers and booleans as text, anything else "".
std::string letterText(const Json& value) {
    // Arrays, objects and null are never passed to shapedText.
    return value.is_string() || value.is_number() || value.is_boolean() ? shapedText(value)
                                                                        : std::string();
}

// A recipient given as a bare text is read as the company, so "Acme" becomes {"company": "Acme",
// "role": "", "person": ""}. An object keeps its other members, and any other value starts empty.
Json shapedRecipient(const Json& value) {
    Json recipient = value.is_object() ? value : Json::object();
    if (value.is_string()) {
        recipient["company"] = value;
    }
    for (const char* key : kRecipientFields) {
        // contains is checked before the non-const operator[] is used, so a missing key goes
        // through letterText as null and becomes "".
        recipient[key] = letterText(recipient.contains(key) ? recipient[key] : Json());
    }
    return recipient;
}

// Paragraphs as a list of texts: a text alone is read as its non-blank lines.
Json shapedParagraphs(const Json& value) {
    Json paragraphs = Json::array();
    if (value.is_string()) {
        std::string line;
        // The appended newline flushes the last line without a separate step: "a\n\n b" gives
        // ["a", "b"], the blank middle line being cleared and " b" trimmed.
        for (const char c : value.get_ref<const std::string&>() + "\n") {
            if (c != '\n') {
                line.push_back(c);
            } else if (!isBlank(line)) {
                // std::exchange hands the collected line to trim and leaves it empty for the next
                // one.
                paragraphs.push_back(trim(std::exchange(line, {})));
            } else {
                line.clear();
            }
        }
        return paragraphs;
    }
    // In a list, objects, arrays and null are dropped rather than turned into "", so they leave no
    // empty paragraph.
    for (const Json& element : value.is_array() ? value : Json::array()) {
        if (element.is_string() || element.is_number() || element.is_boolean()) {
            paragraphs.push_back(letterText(element));
        }
    }
    return paragraphs;
}

// --- The tool's arguments ------------------------------------------------------------------

// Every refusal ends with the right form, so the model can write the call again.
constexpr std::string_view kRightForm =
    R"(。正确示例：{"recipient":{"company":"<公司>","role":"<职位>"},"salutation":"尊敬的招聘负责人：","paragraphs":["<第一段>","<第二段>"],"closing":"此致\n敬礼","signature":"<姓名>"})";

// Every refusal reads as the tool name, the problem, then kRightForm, e.g. "set_cover_letter 缺少
// salutation（文本）" followed by the sample call.
Result<Json> refused(const std::string& problem) {
    return Result<Json>::failure("set_cover_letter " + problem + std::string(kRightForm));
}

// A required text of `object`: trimmed, or nothing when it is missing, no text or blank.
std::optional<std::string> requiredText(const Json& object, const char* key) {
    const Json* value = findMember(object, key);
    // Blankness is checked before trimming, so a text of only spaces is refused rather than
    // becoming "".
    if (value == nullptr || !value->is_string() || isBlank(value->get_ref<const std::string&>())) {
        return std::nullopt;
    }
    return trim(value->get_ref<const std::string&>());
}

// An optional text: "" when missing, null or blank; nothing when it is of another type.
std::optional<std::string> optionalText(const Json& object, const char* key) {
    const Json* value = findMember(object, key);
    // Null counts as absent, so a caller may clear the field explicitly; a number or an object
    // gives nullopt, which the callers turn into a refusal.
    if (value == nullptr || value->is_null()) {
        return std::string();
    }
    return value->is_string() ? std::optional(trim(value->get_ref<const std::string&>()))
                              : std::nullopt;
}

std::string todayInChinese(const Clock& clock) {
    // localtime_r uses the machine's time zone, so the date turns at local midnight. No leading
    // zeros are added, so the seventh of a month reads 7日, not 07日.
    const std::time_t now = std::chrono::system_clock::to_time_t(clock.now());
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_year + 1900) + "年" + std::to_string(local.tm_mon + 1) + "月" +
           std::to_string(local.tm_mday) + "日";
}

Result<Json> paragraphsFrom(const Json& args) {
    const Json* given = findMember(args, "paragraphs");
    // A lone text is refused here, whereas shapedParagraphs would split it into lines.
    if (given == nullptr || !given->is_array()) {
        return refused("缺少 paragraphs（1 至 8 段文本组成的数组）");
    }
    // The size is checked before the contents, so an overlong list is refused as a whole even when
    // each item is fine.
    if (given->empty() || given->size() > kMostParagraphs) {
        return refused("的 paragraphs 须为 1 至 8 段，收到 " + std::to_string(given->size()) +
                       " 段");
    }
    Json paragraphs = Json::array();
    for (std::size_t index = 0; index < given->size(); ++index) {
        const Json& paragraph = (*given)[index];
        // Stops at the first bad element and names its position counted from 0: ["ok", ""] is
        // refused at paragraphs[1].
        if (!paragraph.is_string() || isBlank(paragraph.get_ref<const std::string&>())) {
            return refused("的 paragraphs[" + std::to_string(index) + "] 为空或不是文本");
        }
        paragraphs.push_back(trim(paragraph.get_ref<const std::string&>()));
    }
    return Result<Json>::success(std::move(paragraphs));
}

Result<Json> recipientFrom(const Json& args) {
    const Json* given = findMember(args, "recipient");
    if (given == nullptr || !given->is_object()) {
        return refused("缺少 recipient 对象（含 company 与 role）");
    }
    Json recipient = Json::object();
    // company is checked before role, so when both are missing only company is named.
    for (const char* key : {"company", "role"}) {
        const std::optional<std::string> text = requiredText(*given, key);
        if (!text) {
            return refused("缺少 recipient." + std::string(key) + "（文本）");
        }
        recipient[key] = *text;
    }
    const std::optional<std::string> person = optionalText(*given, "person");
    // person may be omitted or null and is then stored as "", but a non-text value such as 3 is
    // refused.
    if (!person) {
        return refused("的 recipient.person 须为文本");
    }
    recipient["person"] = *person;
    return Result<Json>::success(std::move(recipient));
}

}  // namespace

const Json& coverLetterOf(const ResumeDocument& resume) {
    // A function-local static null lets the function return a reference that outlives the call
    // even when there is no letter.
    static const Json kNone;
    const Json* letter = findMember(resume, "coverLetter");
    return letter != nullptr && letter->is_object() ? *letter : kNone;
}

Json renderSafeCoverLetter(const Json& letter) {
    if (!letter.is_object()) {
        return nullptr;
    }
    // Starting from a copy keeps unknown members; the known ones are then overwritten with their
    // shaped values.
    Json shaped = letter;
    shaped["recipient"] =
        shapedRecipient(letter.contains("recipient") ? letter["recipient"] : Json());
    shaped["paragraphs"] =
        shapedParagraphs(letter.contains("paragraphs") ? letter["paragraphs"] : Json());
    for (const char* key : kTextFields) {
        shaped[key] = letterText(letter.contains(key) ? letter[key] : Json());
    }
    return shaped;
}

Result<Json> coverLetterFromToolArguments(const Json& args, const Clock& clock) {
    if (!args.is_object()) {
        return refused("的参数须为对象");
    }
    Result<Json> recipient = recipientFrom(args);
    if (!recipient.ok()) {
        return recipient;
    }
    // An empty result means absent, null or blank, and is replaced below by today's date from
    // clock, so a fixed clock gives a fixed date.
    const std::optional<std::string> date = optionalText(args, "date");
    if (!date) {
        return refused("的 date 须为文本（可省略，默认今天）");
    }
    // Members are filled while checks still run, but nothing is returned until every check passes,
    // so a refusal never carries a half-built letter.
    Json letter{{"recipient", std::move(recipient).value()},
                {"date", date->empty() ? todayInChinese(clock) : *date}};
    const std::optional<std::string> salutation = requiredText(args, "salutation");
    if (!salutation) {
        return refused("缺少 salutation（文本）");
    }
    letter["salutation"] = *salutation;
    Result<Json> paragraphs = paragraphsFrom(args);
    if (!paragraphs.ok()) {
        return paragraphs;
    }
    letter["paragraphs"] = std::move(paragraphs).value();
    // closing and signature are required like salutation and, unlike date, have no default.
    for (const char* key : {"closing", "signature"}) {
        const std::optional<std::string> text = requiredText(args, key);
        if (!text) {
            return refused("缺少 " + std::string(key) + "（文本）");
        }
        letter[key] = *text;
    }
    return Result<Json>::success(std::move(letter));
}

std::string coverLetterToPlainText(const Json& letter) {
    // After shaping, every member read below exists and holds a text, so the get<std::string>()
    // calls meet only texts even for a malformed stored letter.
    const Json shaped = renderSafeCoverLetter(letter);
    // Anything that is not an object shapes to null and yields empty text.
    if (shaped.is_null()) {
        return {};
    }
    std::vector<std::string> lines;
    for (const char* key : kRecipientFields) {
        lines.push_back(shaped["recipient"][key].get<std::string>());
    }
    lines.push_back(shaped["date"].get<std::string>());
    lines.push_back(shaped["salutation"].get<std::string>());
    for (const Json& paragraph : shaped["paragraphs"]) {
        lines.push_back(paragraph.get<std::string>());
    }
    lines.push_back(shaped["closing"].get<std::string>());
    lines.push_back(shaped["signature"].get<std::string>());
    std::string text;
    for (const std::string& line : lines) {
        // Blank lines are skipped and the rest are joined by single newlines with none at the end.
        // A letter without a person goes from role straight to the date.
        if (!isBlank(line)) {
            text += (text.empty() ? "" : "\n") + line;
        }
    }
    return text;
}

}  // namespace kestrova
