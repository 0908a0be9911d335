// Each link set's archive is made of its modules' objects; this file only
// gives the archive a source of its own, and the set an anchor symbol
// (DWEK_SET_ANCHOR, named after the set) that the build test looks up.
namespace dwek {
int DWEK_SET_ANCHOR = 0;
}
