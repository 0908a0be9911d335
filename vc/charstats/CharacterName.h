#pragma once
// Names of characters, made from the record's id whenever they are shown:
// rank, surname and first name. The same id always gives the same name; the
// rank part follows the score.

namespace dwek::model {
class Character;
}

namespace dwek::vc {

constexpr int NAME_RANKS = 12;
constexpr int NAME_SURNAMES = 65;
constexpr int NAME_FIRST_NAMES = 64;
// Where each part of NAME_TABLE begins.
constexpr int NAME_RANK_ABBREVIATIONS = 0;
constexpr int NAME_SURNAME_FIRST = NAME_RANKS + 1;                             // 13
constexpr int NAME_FIRST_NAME_FIRST = NAME_SURNAME_FIRST + NAME_SURNAMES + 1;  // 79
constexpr int NAME_RANK_TITLES = NAME_FIRST_NAME_FIRST + NAME_FIRST_NAMES;     // 143
constexpr int NAME_TABLE_SIZE = NAME_RANK_TITLES + NAME_RANKS;                 // 155

// Rank abbreviations, null, surnames, null, first names, rank titles.
extern const char* const NAME_TABLE[NAME_TABLE_SIZE];

// "%s %s, %s": rank (abbreviation, or title), surname, first name; out
// holds 256 characters.
char* characterName(char out[256], bool abbreviated, const model::Character& character);
// "%s, %s": surname, first name.
char* characterShortName(char out[256], const model::Character& character);

}  // namespace dwek::vc
