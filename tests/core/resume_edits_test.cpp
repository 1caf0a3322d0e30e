/*
 * Tests patchForResumeEdit, which turns one edit from the page into at most one patch of the
 * resume it is given. An ok result holds either a patch object with an op member, or null when the
 * edit would change nothing. An edit that cannot be read is refused with the message 无效的编辑. Link,
 * item and letter edits carry the whole link list, item list or letter in the patch, not only the
 * changed part, so each expected patch is written out in full against the fixed texts kResumeText
 * and kLetterResumeText.
 */
#include "resume/resume_edits.hpp"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "support/case_name.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

// Unwraps the parse; the tables hold only valid JSON.
Json parse(std::string_view text) {
    return parseJson(text).value();
}

// A resume with each kind of place a text can be written to; "points" is a list field
// written as one text, as older documents hold it.
const char* kResumeText = R"({
  "content": {
    "profile": {"name": "李雷", "age": 30,
                "links": [{"label": "博客", "url": "https://a.example"}, "旧链接"]},
    "sections": [
      {"id": "w", "type": "work", "title": "工作经历", "visible": true,
       "items": [{"company": "甲", "highlights": ["一", "二"], "points": "甲\n\n 乙 "}]}
    ]
  },
  "layout": {"templateId": "classic", "sectionOrder": ["w"]},
  "theme": {"accent": "#112233"}
})";

// One row of the resume patch table: edit is the page's edit as JSON, and patch is the expected
// result as JSON text.
struct EditCase {
    const char* name;
    const char* edit;
    const char* patch;  // "null": nothing to change
};

class ResumeEditPatchTest : public ::testing::TestWithParam<EditCase> {};

// Each row starts from a fresh parse of kResumeText. A position past the end (link 2, item 1,
// bullet 5) or an unknown section gives null. So does text equal to what is shown; the number 30
// shows as "30". A new item field is appended after the existing members. Blank text, even the
// ideographic space U+3000, removes a bullet and is never inserted. An insert places the new
// bullet before the one at its index.
TEST_P(ResumeEditPatchTest, TurnsTheNamedEditIntoOnePatchOfTheResumeAsItIs) {
    const Result<ResumePatch> patch =
        patchForResumeEdit(parse(kResumeText), parse(GetParam().edit));
    ASSERT_TRUE(patch.ok()) << patch.error();
    EXPECT_EQ(patch.value(), parse(GetParam().patch));
}

// A bullet edit on a text field reads "甲\n\n 乙 " as the trimmed non-empty lines ["甲", "乙"], so
// bullet 1 is "乙". Writing "丙" there turns the field into the list ["甲", "丙"], while writing "乙"
// changes nothing and keeps the text. A link that is a plain string is replaced by an object
// holding only the written part.
const EditCase kEditCases[] = {
    {"ProfileField",
     R"({"kind": "text", "target": {"kind": "profile", "field": "name"}, "text": "韩梅梅"})",
     R"({"op": "set_profile", "profile": {"name": "韩梅梅"}})"},
    {"ProfileFieldAsShown",  // a number shows as its text: writing that text changes nothing
     R"({"kind": "text", "target": {"kind": "profile", "field": "age"}, "text": "30"})", "null"},
    {"LinkPart",
     R"({"kind": "text", "target": {"kind": "link", "index": 0, "part": "url"}, "text": "https://b.example"})",
     R"({"op": "set_profile", "profile": {"links": [{"label": "博客", "url": "https://b.example"}, "旧链接"]}})"},
    {"LinkThatIsNoObjectBecomesOne",
     R"({"kind": "text", "target": {"kind": "link", "index": 1, "part": "label"}, "text": "主页"})",
     R"({"op": "set_profile", "profile": {"links": [{"label": "博客", "url": "https://a.example"}, {"label": "主页"}]}})"},
    {"LinkGone",
     R"({"kind": "text", "target": {"kind": "link", "index": 2, "part": "label"}, "text": "x"})",
     "null"},
    {"SectionTitle",
     R"({"kind": "text", "target": {"kind": "sectionTitle", "sectionId": "w"}, "text": "实习经历"})",
     R"({"op": "replace_section", "sectionId": "w", "section": {"title": "实习经历"}})"},
    {"SectionGone",
     R"({"kind": "text", "target": {"kind": "sectionTitle", "sectionId": "x"}, "text": "实习经历"})",
     "null"},
    {"ItemField",
     R"({"kind": "text", "target": {"kind": "itemField", "sectionId": "w", "item": 0, "field": "role"}, "text": "工程师"})",
     R"({"op": "set_section_items", "sectionId": "w", "items": [{"company": "甲", "highlights": ["一", "二"], "points": "甲\n\n 乙 ", "role": "工程师"}]})"},
    {"ItemFieldUnchanged",
     R"({"kind": "text", "target": {"kind": "itemField", "sectionId": "w", "item": 0, "field": "company"}, "text": "甲"})",
     "null"},
    {"ItemGone",
     R"({"kind": "text", "target": {"kind": "itemField", "sectionId": "w", "item": 1, "field": "company"}, "text": "乙"})",
     "null"},
    {"BulletRewritten",
     R"({"kind": "text", "target": {"kind": "bullet", "sectionId": "w", "item": 0, "field": "highlights", "bullet": 1}, "text": "三"})",
     R"({"op": "set_section_items", "sectionId": "w", "items": [{"company": "甲", "highlights": ["一", "三"], "points": "甲\n\n 乙 "}]})"},
    {"BulletEmptiedGoes",
     R"({"kind": "text", "target": {"kind": "bullet", "sectionId": "w", "item": 0, "field": "highlights", "bullet": 0}, "text": "\u3000"})",
     R"({"op": "set_section_items", "sectionId": "w", "items": [{"company": "甲", "highlights": ["二"], "points": "甲\n\n 乙 "}]})"},
    {"BulletInserted",
     R"({"kind": "text", "target": {"kind": "bullet", "sectionId": "w", "item": 0, "field": "highlights", "bullet": 1, "insert": true}, "text": "新"})",
     R"({"op": "set_section_items", "sectionId": "w", "items": [{"company": "甲", "highlights": ["一", "新", "二"], "points": "甲\n\n 乙 "}]})"},
    {"EmptyBulletNotInserted",
     R"({"kind": "text", "target": {"kind": "bullet", "sectionId": "w", "item": 0, "field": "highlights", "bullet": 2, "insert": true}, "text": " "})",
     "null"},
    {"BulletOfATextFieldMakesItAList",
     R"({"kind": "text", "target": {"kind": "bullet", "sectionId": "w", "item": 0, "field": "points", "bullet": 1}, "text": "丙"})",
     R"({"op": "set_section_items", "sectionId": "w", "items": [{"company": "甲", "highlights": ["一", "二"], "points": ["甲", "丙"]}]})"},
    {"BulletOfATextFieldAsShown",  // the lines as the preview shows them: no change
     R"({"kind": "text", "target": {"kind": "bullet", "sectionId": "w", "item": 0, "field": "points", "bullet": 1}, "text": "乙"})",
     "null"},
    {"BulletGone",
     R"({"kind": "text", "target": {"kind": "bullet", "sectionId": "w", "item": 0, "field": "highlights", "bullet": 5}, "text": "x"})",
     "null"},
    {"Theme", R"({"kind": "theme", "theme": {"accentColor": "#445566"}})",
     R"({"op": "set_theme", "theme": {"accentColor": "#445566"}})"},
    {"Template", R"({"kind": "template", "templateId": "sidebar"})",
     R"({"op": "set_template", "templateId": "sidebar"})"},
    {"SectionHidden", R"({"kind": "sectionVisible", "sectionId": "w", "visible": false})",
     R"({"op": "toggle_section", "sectionId": "w", "visible": false})"},
};

INSTANTIATE_TEST_SUITE_P(Table, ResumeEditPatchTest, ::testing::ValuesIn(kEditCases),
                         test::caseName);

// A resume with a cover letter; each letter edit is the one patch of the whole letter.
const char* kLetterResumeText = R"({
  "content": {"profile": {"name": "李雷"}, "sections": []},
  "coverLetter": {"recipient": {"company": "甲公司", "role": "分析师", "person": ""},
                  "date": "2026年7月21日", "salutation": "尊敬的招聘负责人：",
                  "paragraphs": ["一", "二"], "closing": "此致", "signature": "李雷"}
})";

// The letter above with `changes` written over it, as the patch that sets it.
std::string letterPatchWith(std::string_view changes) {
    // Starts from the stored letter so that every expected patch repeats the unchanged letter
    // members.
    Json letter = parse(kLetterResumeText)["coverLetter"];
    // merge_patch follows JSON merge patch: objects merge member by member, so {"recipient":
    // {"person": ...}} keeps company and role, while an array such as paragraphs is replaced
    // whole.
    letter.merge_patch(parse(changes));
    // Returned as text so the table can store it in a std::string; the test parses it back before
    // comparing.
    return Json{{"op", "set_cover_letter"}, {"coverLetter", letter}}.dump();
}

// patch is a std::string, unlike EditCase, because these expected patches are built at run time by
// letterPatchWith.
struct LetterEditCase {
    const char* name;
    const char* edit;
    std::string patch;  // "null": nothing to change
};

class LetterEditPatchTest : public ::testing::TestWithParam<LetterEditCase> {};

// Any letter edit that changes something yields set_cover_letter with the whole letter, not a
// patch of one member.
TEST_P(LetterEditPatchTest, TurnsALetterEditIntoOneSetCoverLetterPatch) {
    const Result<ResumePatch> patch =
        patchForResumeEdit(parse(kLetterResumeText), parse(GetParam().edit));
    ASSERT_TRUE(patch.ok()) << patch.error();
    EXPECT_EQ(patch.value(), parse(GetParam().patch));
}

// A field name with a dot, recipient.person, reaches a member inside recipient. Paragraphs follow
// the bullet rules: blank text removes one, an insert goes before the paragraph at its index, and
// empty text is not inserted. Index 2, past the two paragraphs, gives null.
const LetterEditCase kLetterEditCases[] = {
    {"Salutation",
     R"({"kind": "text", "target": {"kind": "letter", "field": "salutation"}, "text": "王经理："})",
     letterPatchWith(R"({"salutation": "王经理："})")},
    {"RecipientMember",
     R"({"kind": "text", "target": {"kind": "letter", "field": "recipient.person"}, "text": "王经理"})",
     letterPatchWith(R"({"recipient": {"person": "王经理"}})")},
    {"SameTextChangesNothing",
     R"({"kind": "text", "target": {"kind": "letter", "field": "date"}, "text": "2026年7月21日"})",
     "null"},
    {"Paragraph",
     R"({"kind": "text", "target": {"kind": "letterParagraph", "index": 1}, "text": "贰"})",
     letterPatchWith(R"({"paragraphs": ["一", "贰"]})")},
    {"ParagraphEmptiedGoesAway",
     R"({"kind": "text", "target": {"kind": "letterParagraph", "index": 0}, "text": "  "})",
     letterPatchWith(R"({"paragraphs": ["二"]})")},
    {"ParagraphInserted",
     R"({"kind": "text", "target": {"kind": "letterParagraph", "index": 1, "insert": true}, "text": "中"})",
     letterPatchWith(R"({"paragraphs": ["一", "中", "二"]})")},
    {"EmptyParagraphNotInserted",
     R"({"kind": "text", "target": {"kind": "letterParagraph", "index": 0, "insert": true}, "text": ""})",
     "null"},
    {"ParagraphGone",
     R"({"kind": "text", "target": {"kind": "letterParagraph", "index": 2}, "text": "三"})",
     "null"},
};

INSTANTIATE_TEST_SUITE_P(Table, LetterEditPatchTest, ::testing::ValuesIn(kLetterEditCases),
                         test::caseName);

// Without a coverLetter member, no letter edit creates one, not even an insert at index 0; the
// result is ok and null.
TEST(LetterEdit, ChangesNothingOnAResumeWithoutALetter) {
    for (
        const char* edit : {
            R"({"kind": "text", "target": {"kind": "letter", "field": "closing"}, "text": "敬礼"})",
            R"({"kind": "text", "target": {"kind": "letterParagraph", "index": 0, "insert": true}, "text": "一"})",
        }) {
        const Result<ResumePatch> patch = patchForResumeEdit(parse(kResumeText), parse(edit));
        ASSERT_TRUE(patch.ok()) << edit;
        EXPECT_TRUE(patch.value().is_null()) << edit;
    }
}

// One refused edit: name labels the instance, and edit is the JSON the page would send.
struct RefusedCase {
    const char* name;
    const char* edit;
};

class ResumeEditRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

// A refusal is a failed Result whose error is the fixed message and whose refused() is set.
TEST_P(ResumeEditRefusalTest, RefusesAnEditThePageCannotHaveMeant) {
    const Result<ResumePatch> patch =
        patchForResumeEdit(parse(kResumeText), parse(GetParam().edit));
    ASSERT_FALSE(patch.ok());
    EXPECT_EQ(patch.error(), "无效的编辑");
    EXPECT_TRUE(patch.refused());
}

// These are refused rather than null: an unknown or missing kind, a template id outside the
// catalogue, a theme that is not an object, a visible that is not a boolean, text that is not a
// string, an unknown target or link part, a negative position, an empty field name, the letter
// field paragraphs, and a letterParagraph without index. A negative item is refused, while one
// past the end only gives null.
const RefusedCase kRefusedCases[] = {
    {"UnknownKind", R"({"kind": "rewrite"})"},
    {"NoKind", R"({"templateId": "classic"})"},
    {"UnknownTemplate", R"({"kind": "template", "templateId": "poster"})"},
    {"ThemeNoObject", R"({"kind": "theme", "theme": "dark"})"},
    {"VisibleNoFlag", R"({"kind": "sectionVisible", "sectionId": "w", "visible": "false"})"},
    {"TextNoText",
     R"({"kind": "text", "target": {"kind": "profile", "field": "name"}, "text": 5})"},
    {"UnknownTarget", R"({"kind": "text", "target": {"kind": "avatar"}, "text": "x"})"},
    {"LinkPartUnknown",
     R"({"kind": "text", "target": {"kind": "link", "index": 0, "part": "icon"}, "text": "x"})"},
    {"NegativePosition",
     R"({"kind": "text", "target": {"kind": "itemField", "sectionId": "w", "item": -1, "field": "company"}, "text": "x"})"},
    {"EmptyFieldName",
     R"({"kind": "text", "target": {"kind": "profile", "field": ""}, "text": "x"})"},
    {"LetterFieldUnknown",  // the paragraphs are written one by one, never as one field
     R"({"kind": "text", "target": {"kind": "letter", "field": "paragraphs"}, "text": "x"})"},
    {"LetterParagraphWithoutIndex",
     R"({"kind": "text", "target": {"kind": "letterParagraph"}, "text": "x"})"},
};

INSTANTIATE_TEST_SUITE_P(Table, ResumeEditRefusalTest, ::testing::ValuesIn(kRefusedCases),
                         test::caseName);

}  // namespace
}  // namespace kestrova
