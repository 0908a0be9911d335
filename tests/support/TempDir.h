#pragma once
// A fresh temporary folder for one test, removed with everything in it when
// the object goes away.

#include <string>
#include <vector>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return myPath; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string myPath;
};

// Whole-file helpers for fixtures.
bool writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
// The lines, each ended with CR LF as the game's text files are.
std::string crlfLines(const std::vector<std::string>& lines);

}  // namespace testsupport
