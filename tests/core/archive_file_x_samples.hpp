#pragma once

// A sample archive for the archive tests, and the text JavaScript writes for it.

#include <string>
#include <string_view>

namespace kestrova::test {

// Non-ASCII text, escapes, empty lists and objects, numbers of several forms and members
// unknown at every level. The profile and customSectionTypes are already in normal form,
// so validation changes nothing.
constexpr std::string_view kRichArchive = R"json({"schemaVersion": "1.0",
  "meta": {"createdAt": "2026-01-02T03:04:05.006Z", "updatedAt": "2026-01-02T03:04:05.006Z",
    "locale": "zh-CN", "editor": {"lastOpened": null}},
  "profile": {"name": "林晓雯", "gender": "女", "birthday": "2000-01",
    "phone": "+86 138\u00000000", "email": "lin@example.com", "city": "上海\u3000浦东",
    "politicalStatus": "群众",
    "links": [{"label": "个人主页", "url": "lin.example.com", "pinned": true}],
    "nickname": "小林 \ud83d\ude00"},
  "sections": [
    {"id": "sum-1", "type": "summary", "title": "个人总结",
      "items": [{"content": "\"引号\" \\ 反斜杠\n换行\t制表 \u001f \/ \u2028 caf\u00e9"}]},
    {"id": "edu-1", "type": "education", "title": "教育经历",
      "items": [{"school": "复旦大学", "degree": "本科", "major": "计算机", "start": "2018.09",
        "end": "2022.06", "note": "", "highlights": [], "gpa": 3.85,
        "rank": {"of": 120, "place": 1.0}, "tags": [[], {}]}],
      "collapsed": false},
    {"id": "x-1", "type": "timeline", "title": "时间线",
      "items": [{"when": "至今",
        "scores": [0, -0, 1.0, 2.50, 0.1, 1e21, 1.5e-7, 100, -7, 12345.678]}],
      "layout": {}}],
  "customSectionTypes": [{"typeId": "custom_1700000000000", "label": "作品集", "fields": []}],
  "extra": {"nested": {"empty": [], "obj": {}}},
  "trailing": null})json";

// node: x = JSON.parse(kRichArchive); x.meta = {...x.meta,
// updatedAt: "2026-07-21T08:30:15.123Z"}; JSON.stringify(x, null, 2). The line separator
// U+2028 is written as itself.
inline const std::string kRichArchiveText = std::string(R"json({
  "schemaVersion": "1.0",
  "meta": {
    "createdAt": "2026-01-02T03:04:05.006Z",
    "updatedAt": "2026-07-21T08:30:15.123Z",
    "locale": "zh-CN",
    "editor": {
      "lastOpened": null
    }
  },
  "profile": {
    "name": "林晓雯",
    "gender": "女",
    "birthday": "2000-01",
    "phone": "+86 138\u00000000",
    "email": "lin@example.com",
    "city": "上海　浦东",
    "politicalStatus": "群众",
    "links": [
      {
        "label": "个人主页",
        "url": "lin.example.com",
        "pinned": true
      }
    ],
    "nickname": "小林 😀"
  },
  "sections": [
    {
      "id": "sum-1",
      "type": "summary",
      "title": "个人总结",
      "items": [
        {
          "content": "\"引号\" \\ 反斜杠\n换行\t制表 \u001f / )json") +
                                            "\u2028" + R"json( café"
        }
      ]
    },
    {
      "id": "edu-1",
      "type": "education",
      "title": "教育经历",
      "items": [
        {
          "school": "复旦大学",
          "degree": "本科",
          "major": "计算机",
          "start": "2018.09",
          "end": "2022.06",
          "note": "",
          "highlights": [],
          "gpa": 3.85,
          "rank": {
            "of": 120,
            "place": 1
          },
          "tags": [
            [],
            {}
          ]
        }
      ],
      "collapsed": false
    },
    {
      "id": "x-1",
      "type": "timeline",
      "title": "时间线",
      "items": [
        {
          "when": "至今",
          "scores": [
            0,
            0,
            1,
            2.5,
            0.1,
            1e+21,
            1.5e-7,
            100,
            -7,
            12345.678
          ]
        }
      ],
      "layout": {}
    }
  ],
  "customSectionTypes": [
    {
      "typeId": "custom_1700000000000",
      "label": "作品集",
      "fields": []
    }
  ],
  "extra": {
    "nested": {
      "empty": [],
      "obj": {}
    }
  },
  "trailing": null
})json";

}  // namespace kestrova::test
