#pragma once

#include <string_view>

// The archive the job-match tests read: two overlapping jobs, a degree, two skill lists, a
// certificate and a language.
namespace kestrova::test {

/// "2018.01–2020.12" and "2020.06–至今" up to this time: 78 months merged (6 whole years), 85
/// counted apart.
inline constexpr std::string_view kMatchNow = "2024-06-15T00:00:00.000Z";

inline constexpr std::string_view kMatchArchive = R"({
  "schemaVersion": "1.0",
  "profile": {"name": "林夏", "email": "lin@example.com"},
  "sections": [
    {"id": "exp", "type": "experience", "title": "工作经历", "items": [
      {"company": "甲科技", "title": "数据分析师", "start": "2018.01", "end": "2020.12",
       "highlights": ["搭建用户增长数据看板"]},
      {"company": "乙网络", "title": "高级数据分析师", "start": "2020.06", "end": "至今",
       "highlights": ["负责经营分析周报"]}]},
    {"id": "edu", "type": "education", "title": "教育经历", "items": [
      {"school": "某大学", "degree": "硕士", "major": "计算机科学与技术",
       "start": "2015.09", "end": "2018.06"}]},
    {"id": "skills", "type": "skill", "title": "专业技能", "items": [
      {"category": "编程语言", "items": "Python、SQL"},
      {"category": "运维工具", "items": "Docker、Kubernetes"}]},
    {"id": "certs", "type": "certificate", "title": "证书", "items": [
      {"name": "PMP", "issuer": "PMI", "date": "2021.05"}]},
    {"id": "langs", "type": "language", "title": "语言", "items": [
      {"language": "英语", "level": "CET-6"}]}
  ]
})";

}  // namespace kestrova::test
