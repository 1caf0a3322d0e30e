/*
 * Holds the word lists the name scanner works from: marks that end or open names for each
 * vocabulary, anchor and lead words, title followers, generic words, English stop and colleague
 * words, and work brackets. nameWords bundles the static arrays into one NameWords. NameLexicon,
 * built once through nameLexicon, indexes marks by their first and last code point and leads by
 * their last code point. Every list is sorted longest first so that a longer word is tried before
 * a shorter one it ends with. MarkRef and Lead keep pointers and views into the static arrays,
 * which live for the whole program.
 */
#include "resume/fact_vocabulary.hpp"

#include <algorithm>

namespace kestrova {
namespace {

using enum MarkShape;

// Several marks share a last character ("股份有限公司", "有限公司", "公司"); the constructor sorts them
// longest first, so their order here matters only among marks of equal length.
constexpr NameMark kOrganisationMarks[] = {
    {U"股份有限公司", Tail, true},
    {U"有限责任公司", Tail, true},
    {U"有限公司", Tail, true},
    {U"公司", Tail, true},
    {U"集团"},
    {U"银行"},
    {U"分行"},
    {U"支行"},
    {U"研究院"},
    {U"研究所"},
    {U"研究中心"},
    {U"实验室"},
    {U"事务所"},
    {U"工作室"},
    {U"基金会"},
    {U"协会"},
    {U"学会"},
    {U"医院"},
    {U"委员会"},
    {U"组委会"},
    {U"出版社"},
    {U"科技", WeakTail},
    {U"网络", WeakTail},
    {U"技术", WeakTail},
    {U"软件", WeakTail},
    {U"传媒", WeakTail},
    {U"咨询", WeakTail},
    {U"证券", WeakTail},
    {U"保险", WeakTail},
    {U"控股", WeakTail},
    {U"资本", WeakTail},
    {U"Inc.", Tail, true},
    {U"Inc", Tail, true},
    {U"Ltd.", Tail, true},
    {U"Ltd", Tail, true},
    {U"LLC", Tail, true},
    {U"GmbH", Tail, true},
    {U"PLC", Tail, true},
    {U"Corp.", Tail, true},
    {U"Corporation", Tail, true},
    {U"Company", Tail, true},
    {U"Co.", Tail, true},
    {U"Group"},
    {U"Bank"},
    {U"Technologies"},
    {U"Labs"},
    {U"Laboratory"},
    {U"Foundation"},
    {U"Institute"},
    {U"Hospital"},
    {U"Studios"},
};

// The constructor adds these as leads, next to kNameLeads; a word found in both lists becomes one
// entry.
constexpr std::u32string_view kOrganisationAnchors[] = {
    U"在", U"于", U"就职于", U"任职于", U"供职于", U"加入", U"入职", U"服务于", U"效力于", U"来自",
};

constexpr NameMark kSchoolMarks[] = {
    {U"大学"},    {U"学院"},   {U"研究生院"},    {U"中学"},       {U"高中"},
    {U"小学"},    {U"学校"},   {U"分校"},        {U"University"}, {U"College"},
    {U"Academy"}, {U"School"}, {U"Polytechnic"},
};

// Chinese and English titles share one vocabulary, so both index maps hold marks with CJK and
// Latin first and last characters.
constexpr NameMark kTitleMarks[] = {
    {U"总经理"},     {U"经理"},          {U"总监"},        {U"主管"},       {U"工程师"},
    {U"负责人"},     {U"总裁"},          {U"主任"},        {U"专员"},       {U"助理"},
    {U"顾问"},       {U"分析师"},        {U"设计师"},      {U"架构师"},     {U"研究员"},
    {U"科学家"},     {U"程序员"},        {U"组长"},        {U"主编"},       {U"合伙人"},
    {U"创始人"},     {U"董事长"},        {U"董事"},        {U"实习生"},     {U"讲师"},
    {U"教授"},       {U"会计师"},        {U"律师"},        {U"医师"},       {U"执行官"},
    {U"技术官"},     {U"财务官"},        {U"运营官"},      {U"秘书长"},     {U"主席"},
    {U"部长"},       {U"专家"},          {U"Manager"},     {U"Lead"},       {U"Leader"},
    {U"Director"},   {U"Engineer"},      {U"Developer"},   {U"Designer"},   {U"Analyst"},
    {U"Architect"},  {U"Scientist"},     {U"Consultant"},  {U"Specialist"}, {U"Officer"},
    {U"President"},  {U"Founder"},       {U"Co-founder"},  {U"Researcher"}, {U"Intern"},
    {U"Head"},       {U"Administrator"}, {U"Coordinator"}, {U"Producer"},   {U"CEO", Whole},
    {U"CTO", Whole}, {U"CFO", Whole},    {U"COO", Whole},  {U"CIO", Whole}, {U"CPO", Whole},
    {U"VP", Whole},
};

constexpr NameMark kCertificateMarks[] = {
    {U"资格证书", Tail, true},
    {U"资格证", Tail, true},
    {U"证书", Tail, true},
    {U"执照", Tail, true},
    {U"认证", WeakTail, true},
    {U"资格", WeakTail, true},
    {U"Certification", Tail, true},
    {U"Certificate", Tail, true},
    {U"License", Tail, true},
    {U"Certified", Opening},
    {U"PMP", Whole},
    {U"CPA", Whole},
    {U"CFA", Whole},
    {U"ACCA", Whole},
    {U"FRM", Whole},
    {U"CISSP", Whole},
    {U"CISA", Whole},
    {U"CCIE", Whole},
    {U"CCNA", Whole},
    {U"CCNP", Whole},
    {U"RHCE", Whole},
    {U"NPDP", Whole},
};

constexpr std::u32string_view kCertificateAnchors[] = {
    U"获得", U"取得", U"通过", U"持有", U"考取", U"拥有", U"具备", U"获",
};

// Certificates are reported under the "title" kind, and schools under "organisation" next to
// companies.
constexpr NameVocabulary kVocabularies[] = {
    {"organisation", kOrganisationMarks, kOrganisationAnchors},
    {"organisation", kSchoolMarks},
    {"title", kTitleMarks, {}, true},
    {"title", kCertificateMarks, kCertificateAnchors},
};

// "任" is also the last character of "曾任", "担任" and others; longest-first sorting makes
// leadEndingAt find "曾任" before "任".
constexpr std::u32string_view kRoleLeads[] = {
    U"曾任", U"担任", U"任",   U"现任", U"升任", U"晋升为",
    U"出任", U"兼任", U"作为", U"身为", U"成为",
};

// These become leads with colleague set. "对接" is both a colleague lead and the word dropped in the
// header's "对接示例银行" example.
constexpr std::u32string_view kColleagueLeads[] = {
    U"与",   U"和",   U"跟",   U"同",   U"及",   U"协助", U"配合", U"对接",
    U"支持", U"辅助", U"带领", U"指导", U"管理", U"培训", U"招聘", U"联合",
    U"向",   U"为",   U"给",   U"帮助", U"面试", U"协调",
};

// Besides the role and colleague leads, which end a name as well; the last ones are a cover
// letter's words towards the company it writes to ("希望应聘贵公司": "贵公司" names nothing).
constexpr std::u32string_view kNameLeads[] = {
    U"在",     U"于",     U"的",   U"从",   U"赴",     U"至",     U"到",   U"是",     U"就职于",
    U"任职于", U"供职于", U"加入", U"入职", U"服务于", U"效力于", U"来自", U"就读于", U"毕业于",
    U"考入",   U"进入",   U"获得", U"取得", U"通过",   U"持有",   U"考取", U"拥有",   U"具备",
    U"获",     U"负责",   U"参与", U"主导", U"推动",   U"实现",   U"完成", U"读",     U"考上",
    U"并",     U"曾",     U"以",   U"把",   U"被",     U"由",     U"对",   U"让",     U"使",
    U"或",     U"包括",   U"例如", U"覆盖", U"面向",   U"应聘",   U"应征", U"投递",   U"致",
    U"感谢",   U"希望",   U"关注",
};

constexpr std::u32string_view kTitleFollowers[] = {
    U"团队", U"们", U"等", U"岗位", U"职位", U"方向", U"候选人", U"招聘", U"面试",
};

// Only entries longer than one character become leads (see the constructor); the single-character
// ones are still exposed through nameWords.
constexpr std::u32string_view kGenericDeterminers[] = {
    U"本",   U"该",   U"此",   U"其",   U"我",   U"贵",   U"各",   U"全",   U"多",   U"一家",
    U"两家", U"几家", U"某家", U"数家", U"各家", U"多家", U"家",   U"相关", U"多项", U"多个",
    U"各类", U"各项", U"各种", U"若干", U"其他", U"一名", U"一位", U"多名", U"多位", U"名",
    U"位",   U"个",   U"项",   U"全国", U"全球", U"全省", U"全市",
};

constexpr std::u32string_view kGenericDescriptors[] = {
    U"子",   U"分",   U"母",   U"总",   U"大型",   U"中型", U"小型",   U"中小", U"知名",
    U"著名", U"头部", U"领先", U"一线", U"国内",   U"国际", U"海外",   U"外资", U"合资",
    U"国有", U"民营", U"私营", U"上市", U"初创",   U"创业", U"互联网", U"科技", U"咨询",
    U"金融", U"软件", U"物流", U"电商", U"游戏",   U"医疗", U"教育",   U"制造", U"技术",
    U"专业", U"职业", U"行业", U"国家", U"国家级", U"省级", U"市级",   U"重点", U"名牌",
    U"一流", U"本地", U"当地", U"目标", U"合作",   U"网上", U"手机",   U"商业",
};

// Each begins with a mark listed above ("银行卡" begins with "银行", "经理人" with "经理").
constexpr std::u32string_view kWordsStartingWithATail[] = {
    U"大学生", U"中学生", U"小学生", U"高中生", U"学院派", U"银行卡",
    U"银行业", U"集团化", U"公司制", U"经理人", U"助理级", U"主管部门",
};

constexpr std::u32string_view kEnglishStopWords[] = {
    U"The",  U"A",   U"An",  U"At",   U"In",   U"On",     U"For",      U"With",      U"From",
    U"To",   U"By",  U"As",  U"And",  U"Or",   U"Of",     U"Our",      U"My",        U"Their",
    U"His",  U"Her", U"Its", U"This", U"That", U"Former", U"Formerly", U"Currently", U"Now",
    U"Then", U"I",   U"We",  U"He",   U"She",  U"They",
};

constexpr std::u32string_view kEnglishColleagueWords[] = {
    U"with",      U"alongside",  U"assisted", U"assisting",
    U"supported", U"supporting", U"helped",   U"under",
};

// Opening and closing bracket pairs; the first pair is 《》.
constexpr WorkBrackets kWorkBrackets[] = {{U'《', U'》'}, {U'〈', U'〉'}};

// Overloads let the one longestFirst comparator sort both the MarkRef lists and the Lead lists.
std::u32string_view wordOf(const MarkRef& ref) {
    return ref.mark->word;
}
std::u32string_view wordOf(const Lead& lead) {
    return lead.word;
}

// An empty span when no mark has this character; otherwise a view of the lexicon's vector, valid
// as long as the lexicon.
std::span<const MarkRef> marksIn(const std::unordered_map<char32_t, std::vector<MarkRef>>& index,
                                 char32_t c) {
    const auto found = index.find(c);
    return found == index.end() ? std::span<const MarkRef>() : found->second;
}

}  // namespace

const NameWords& nameWords() {
    // Spans over the static arrays; nothing is copied.
    static constexpr NameWords kWords{
        .vocabularies = kVocabularies,
        .leads = kNameLeads,
        .roleLeads = kRoleLeads,
        .colleagueLeads = kColleagueLeads,
        .titleFollowers = kTitleFollowers,
        .determiners = kGenericDeterminers,
        .descriptors = kGenericDescriptors,
        .wordsStartingWithATail = kWordsStartingWithATail,
        .englishStopWords = kEnglishStopWords,
        .englishColleagueWords = kEnglishColleagueWords,
        .workBrackets = kWorkBrackets,
    };
    return kWords;
}

NameLexicon::NameLexicon() {
    const NameWords& words = nameWords();
    for (const NameVocabulary& vocabulary : words.vocabularies) {
        for (const NameMark& mark : vocabulary.marks) {
            // &vocabulary and &mark point into the static arrays because the loops bind by
            // reference, so each MarkRef stays valid for the program's life.
            m_byFirst[mark.word.front()].push_back({&vocabulary, &mark});
            m_byLast[mark.word.back()].push_back({&vocabulary, &mark});
        }
        for (const std::u32string_view anchor : vocabulary.anchors)
            addLead(anchor);
    }
    for (const std::u32string_view word : words.leads)
        addLead(word);
    // "多家", "一名": the name, if any, starts after them. One character ("本", "名") stands
    // inside names too often to end one.
    for (const std::u32string_view word : words.determiners) {
        if (word.size() > 1)
            addLead(word);
    }
    // The returned reference is used at once, before any later emplace_back could move the vector.
    // A word already added earlier keeps its entry and gains the flag.
    for (const std::u32string_view word : words.roleLeads)
        addLead(word).role = true;
    for (const std::u32string_view word : words.colleagueLeads)
        addLead(word).colleague = true;
    const auto longestFirst = [](const auto& a, const auto& b) {
        return wordOf(a).size() > wordOf(b).size();
    };
    // stable_sort keeps the listed order among words of equal length, so ties resolve as the
    // arrays list them.
    for (auto* index : {&m_byFirst, &m_byLast}) {
        for (auto& [c, marks] : *index)
            std::stable_sort(marks.begin(), marks.end(), longestFirst);
    }
    for (auto& [c, leads] : m_leads)
        std::stable_sort(leads.begin(), leads.end(), longestFirst);
}

std::span<const MarkRef> NameLexicon::marksStartingWith(char32_t c) const {
    return marksIn(m_byFirst, c);
}

std::span<const MarkRef> NameLexicon::marksEndingWith(char32_t c) const {
    return marksIn(m_byLast, c);
}

// Finds the bucket by the code point just before `end`, then returns the first lead, the longest,
// that `text[0, end)` ends with. With "曾任经理" and end at "经", the bucket for "任" yields "曾任".
// Returns null at end 0 or when nothing matches; the pointer stays valid because the lexicon is
// never changed after construction.
const Lead* NameLexicon::leadEndingAt(std::u32string_view text, std::size_t end) const {
    const auto found = end > 0 ? m_leads.find(text[end - 1]) : m_leads.end();
    if (found == m_leads.end())
        return nullptr;
    for (const Lead& lead : found->second) {
        if (text.substr(0, end).ends_with(lead.word))
            return &lead;
    }
    return nullptr;
}

// Bucketed by last code point, the one leadEndingAt looks up first. Adding an existing word
// returns its entry, so flags set later accumulate on one Lead.
Lead& NameLexicon::addLead(std::u32string_view word) {
    std::vector<Lead>& leads = m_leads[word.back()];
    for (Lead& lead : leads) {
        if (lead.word == word)
            return lead;
    }
    return leads.emplace_back(Lead{word});
}

// A function-local static, so it is built once on first use, and C++ makes that first
// initialisation thread-safe.
const NameLexicon& nameLexicon() {
    static const NameLexicon lexicon;
    return lexicon;
}

}  // namespace kestrova
