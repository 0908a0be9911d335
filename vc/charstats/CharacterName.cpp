/*
 * Builds a character's display name from a fixed string table and stores nothing: the id seeds a
 * generator whose first two draws pick the first name and the surname, and the rank index picks an
 * abbreviation or a title. Both public functions go through nameParts, so the long and the short
 * form agree on surname and first name. The text goes into the caller's buffer, which is also
 * returned.
 */
#include "vc/charstats/CharacterName.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/XorShift128.h"
#include "model/Character.h"

namespace dwek::vc {

// The position of an entry decides who bears it: inserting, removing or reordering entries can
// rename existing characters, and a changed count needs the header's constants changed with it.
// The two nulls take up indices 12 and 78, which the surname and first-name starts of 13 and 79
// step over.
const char* const NAME_TABLE[NAME_TABLE_SIZE] = {
    // Rank abbreviations.
    "PVT",
    "PFC",
    "LCPL",
    "CPL",
    "SGT",
    "SSGT",
    "GYSGT",
    "MSGT",
    "1STSGT",
    "MGYSGT",
    "SGTMAJ",
    "SGTMAJMARCOR",
    nullptr,
    // Surnames.
    "ABERNATHY",
    "BRASK",
    "CALDERON",
    "DRUMMOND",
    "EASTWICK",
    "FALCONER",
    "GARRICK",
    "HALVORSEN",
    "IRONS",
    "JESSOP",
    "KOWALSKI",
    "LANDRY",
    "MCALLISTER",
    "NORQUIST",
    "O'HALLORAN",
    "PALLADINO",
    "QUARRIE",
    "RADCLIFFE",
    "STAVROS",
    "TREMAINE",
    "URQUHART",
    "VANDERMEER",
    "WHITLOCK",
    "YARBOROUGH",
    "ZELENKA",
    "ASHGROVE",
    "BECKETT",
    "COLDWATER",
    "DEVEREAUX",
    "ELLSWORTH",
    "FENWICK",
    "GRIMSHAW",
    "HOLLISTER",
    "INGRAM",
    "JAGGER",
    "KINCAID",
    "LOCKHART",
    "MORDECAI",
    "NAKAMURA",
    "OSTROWSKI",
    "PRENTISS",
    "RAMIREZ",
    "SALTONSTALL",
    "THORNE",
    "VOLKOV",
    "WAINWRIGHT",
    "BAXTER",
    "CROWLEY",
    "DUNMORE",
    "GALLAGHER",
    "HARGROVE",
    "KESSLER",
    "MALLOY",
    "OKAFOR",
    "REINHOLT",
    "SCHRADER",
    "TALBOT",
    "VICKERS",
    "WOJCIK",
    "BRANNIGAN",
    "CASTELLANO",
    "DRAKE",
    "MERCER",
    "STROUD",
    "HAWKES",
    nullptr,
    // First names.
    "ABE",
    "BRUNO",
    "CLAY",
    "DARNELL",
    "EMMETT",
    "FRANK",
    "GUS",
    "HANK",
    "IKE",
    "JAKE",
    "KURT",
    "LEON",
    "MAX",
    "NED",
    "OTIS",
    "PETE",
    "QUINN",
    "RUSTY",
    "SAL",
    "TUCKER",
    "VIC",
    "WADE",
    "ZEKE",
    "ARLO",
    "BUCK",
    "CARL",
    "DUKE",
    "EARL",
    "FLOYD",
    "GRADY",
    "HARLAN",
    "IVAN",
    "JETHRO",
    "KIRBY",
    "LYLE",
    "MARCUS",
    "NOLAN",
    "OSCAR",
    "PAXTON",
    "RAYMOND",
    "SONNY",
    "TREVOR",
    "VERNON",
    "WALTER",
    "AUGUSTUS",
    "BARNABY",
    "CORNELIUS",
    "DESMOND",
    "ELIJAH",
    "FLETCHER",
    "GIDEON",
    "HORACE",
    "ISAIAH",
    "JEBEDIAH",
    "LEOPOLD",
    "MONTGOMERY",
    "NATHANIEL",
    "ROSCOE",
    "SEBASTIAN",
    "THADDEUS",
    "VALENTINE",
    "WINSTON",
    "BARTHOLOMEW",
    "ZACHARIAH",
    // Rank titles.
    "Private",
    "Private First Class",
    "Lance Corporal",
    "Corporal",
    "Sergeant",
    "Staff Sergeant",
    "Gunnery Sergeant",
    "Master Sergeant",
    "First Sergeant",
    "Master Gunnery Sergeant",
    "Sergeant Major",
    "Sergeant Major of the Marine Corps",
};

namespace {

struct NameParts {
    const char* surname;
    const char* firstName;
};

// A generator of its own, seeded by the id: no other sequence is touched.
NameParts nameParts(const model::Character& character) {
    core::XorShift128 random;
    random.seed(character.id());
    // The order of the draws counts: the first gives the first name, the second the surname. With
    // a = 130 and b = 131 the indices are 79 + 2 and 13 + 1, so the name is BRASK, CLAY.
    const std::uint32_t a = random.next();
    const std::uint32_t b = random.next();
    return {NAME_TABLE[NAME_SURNAME_FIRST + b % NAME_SURNAMES], NAME_TABLE[NAME_FIRST_NAME_FIRST + (a & 63u)]};
}

}  // namespace

char* characterName(char out[256], bool abbreviated, const model::Character& character) {
    const NameParts parts = nameParts(character);
    // An index above 11 is held at the last rank, since abbreviation 12 would be the null and
    // title 12 lies past the table's end.
    const std::uint32_t rank = std::min<std::uint32_t>(character.myStats.rank().myIndex, NAME_RANKS - 1);
    const char* rankText =
        abbreviated ? NAME_TABLE[NAME_RANK_ABBREVIATIONS + rank] : NAME_TABLE[NAME_RANK_TITLES + rank];
    std::snprintf(out, 256, "%s %s, %s", rankText, parts.surname, parts.firstName);
    return out;
}

char* characterShortName(char out[256], const model::Character& character) {
    const NameParts parts = nameParts(character);
    std::snprintf(out, 256, "%s, %s", parts.surname, parts.firstName);
    return out;
}

}  // namespace dwek::vc
