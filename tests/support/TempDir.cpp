/*
 * Makes and removes a uniquely named folder per object, and moves whole files between disk and
 * strings without changing a byte. Failure to create the folder throws; failed writes return
 * false.
 */
#include "support/TempDir.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
    std::string base = std::filesystem::temp_directory_path().string() + "/dwek-test-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so base holds the real folder name
    // afterwards.
    if (mkdtemp(base.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    myPath = base;
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(myPath, ec);
}

std::string TempDir::file(const std::string& name) const {
    return myPath + "/" + name;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened yields an empty string, the same as an empty file.
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string crlfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace testsupport
