#pragma once

#include <span>
#include <string_view>

#include "match/match_vocabulary.hpp"

// The tables of the match vocabulary (match_vocabulary.cpp), as its readers
// (match_lexicon.cpp) take them. Only those two files include this.
namespace kestrova {

/// A skill, tool, certificate, language or major: its canonical name and the other forms
/// people write, separated by "|".
struct TermEntry {
    std::string_view canonical;
    TermKind kind = TermKind::Skill;
    std::string_view aliases = {};
};

/// Calls `visit` with each alias of a "|"-separated list.
template <class Visit>
void forEachAlias(std::string_view aliases, Visit&& visit) {
    while (!aliases.empty()) {
        const std::size_t bar = aliases.find('|');
        visit(aliases.substr(0, bar));
        aliases = bar == std::string_view::npos ? std::string_view() : aliases.substr(bar + 1);
    }
}

struct DegreeWord {
    std::string_view word;
    int rank = 0;
};

/// A word that names a language level: a level of an exam scale ("六级" → CET-6 on the scale
/// "cet" of 英语), a fluency word (scale "fluency", no language), or a score word ("雅思")
/// whose figure follows it and whose scale is its name.
struct LevelWord {
    std::string_view word;
    std::string_view name;
    std::string_view scale;
    int value = 0;
    std::string_view language = {};
    bool score = false;
};

struct MarkerWord {
    std::string_view word;
    Marker marker = Marker::Must;
};

struct HeadingWord {
    std::string_view word;
    DescriptionPart part = DescriptionPart::None;
};

struct MatchWords {
    std::span<const TermEntry> terms;
    std::span<const DegreeWord> degrees;
    std::span<const LevelWord> levels;
    std::span<const MarkerWord> markers;
    std::span<const HeadingWord> headings;
    /// Words that contain a term or a marker without being one ("C端", "需求", "优先级").
    std::span<const std::string_view> notTerms;
    /// Everyday English words and markers, in lower case: never a skill.
    std::span<const std::string_view> everydayWords;
    /// Forms that are everyday English words as well ("Office", "Excel", "Go"): in a text
    /// without Chinese, read only when written in this case ("our Tokyo office" names no
    /// suite).
    std::span<const std::string_view> exactCaseForms;
    /// Words that make the unknown name before them a certificate ("CSWP证书", "CKA
    /// certification").
    std::span<const std::string_view> certificateWords;
    /// What a label before a colon opens with when its line asks nothing of the candidate:
    /// pay, benefits, the interview, the company, the hours, the place ("薪酬结构：…").
    std::span<const std::string_view> asideLabels;
};

const MatchWords& matchWords();

}  // namespace kestrova
