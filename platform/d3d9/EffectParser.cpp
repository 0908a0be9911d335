/*
 * Turns effect source text into an EffectDesc in two steps that the caller runs in order. The
 * first expands macros, conditionals and includes into one flat text; the second splits that text
 * into tokens and fills the description with parameters, samplers, techniques and raw shader
 * blocks. The second step has no handling for # lines, so text containing them must go through the
 * first. Both stop at the first failure, append one message to the caller's error string and
 * return false, and whatever was already written to the output stays there.
 */
#include "platform/d3d9/EffectParser.h"

#include <cctype>
#include <cstring>
#include <map>
#include <set>

namespace platform {

namespace {

// The cast matters here and in the helpers below: the cctype functions are undefined for negative
// values, which a plain char may hold for bytes above 127.
bool identStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool identChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Narrows from both ends; a string of nothing but whitespace makes the two indices meet and gives
// an empty string.
std::string trim(const std::string& s) {
    std::size_t a = 0;
    std::size_t b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) {
        ++a;
    }
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) {
        --b;
    }
    return s.substr(a, b - a);
}

// Works line by line and recurses through _include for nested text. The macros belong to the
// object, so a definition made inside an include is still there when the including text goes on,
// while the conditional stack is local to each run, so an #if must be closed in the text that
// opened it.
class Preprocessor {
public:
    Preprocessor(ID3DXInclude* include, std::string& errors) : myInclude(include), myErrors(errors) {}

    // Name to replacement text. An empty replacement still counts as defined, because the
    // conditionals test for the key and not for its text.
    std::map<std::string, std::string> myMacros;

    bool run(const std::string& file, const char* text, std::size_t size, std::string& out, int depth) {
        // The outermost text runs at depth 0 and each nested include adds one. No line has been
        // read yet, hence the line number 0 in the message.
        if (depth > EffectParser::MAX_INCLUDE_DEPTH) {
            return _fail(file, 0, "includes nest too deep");
        }
        // Conditional stack: each entry is (this branch active, some branch taken).
        std::vector<std::pair<bool, bool>> conditions;
        std::size_t at = 0;
        int line = 0;
        while (at < size) {
            std::size_t end = at;
            while (end < size && text[end] != '\n') {
                ++end;
            }
            std::string l(text + at, end - at);
            // Steps over the newline. A last line without one ends exactly at size, which ends the
            // loop.
            at = end < size ? end + 1 : end;
            ++line;
            // Text with CRLF line ends would otherwise carry the carriage return into the output.
            if (!l.empty() && l.back() == '\r') {
                l.pop_back();
            }
            // Taken before the directive is handled, so for an #if this is the state of the region
            // around it.
            const bool active = _active(conditions);
            const std::string t = trim(l);
            if (t.empty() || t[0] != '#') {
                if (active) {
                    out += _expand(l);
                }
                out += '\n';
                continue;
            }
            std::size_t p = 1;
            while (p < t.size() && std::isspace(static_cast<unsigned char>(t[p]))) {
                ++p;
            }
            std::size_t q = p;
            while (q < t.size() && identChar(t[q])) {
                ++q;
            }
            const std::string directive = t.substr(p, q - p);
            const std::string rest = trim(t.substr(q));
            out += '\n';
            if (directive == "ifdef" || directive == "ifndef") {
                const bool defined = myMacros.count(rest) > 0;
                const bool taken = active && (directive == "ifdef" ? defined : !defined);
                // Inside a skipped region the entry becomes (false, true): marking a branch as
                // already taken keeps a later #else from switching on.
                conditions.push_back({taken, taken || !active});
            } else if (directive == "if") {
                bool value = false;
                // The form of the condition is checked even in a skipped region, so an unsupported
                // #if fails there too.
                if (!_condition(rest, value)) {
                    return _fail(file, line, "only #if defined(NAME) and #if !defined(NAME) are understood");
                }
                const bool taken = active && value;
                conditions.push_back({taken, taken || !active});
            } else if (directive == "else") {
                if (conditions.empty()) {
                    return _fail(file, line, "#else without #if");
                }
                // The entry being flipped must not count towards its own surroundings, so the
                // state is worked out from the entries below it.
                const bool outer =
                    _active(std::vector<std::pair<bool, bool>>(conditions.begin(), conditions.end() - 1));
                // After a failed #ifdef in active text the entry is (false, false), so #else makes
                // it (true, true). After a successful one it is (true, true) and becomes (false,
                // true). A second #else finds the branch taken and stays inactive.
                conditions.back().first = outer && !conditions.back().second;
                conditions.back().second = true;
            } else if (directive == "endif") {
                if (conditions.empty()) {
                    return _fail(file, line, "#endif without #if");
                }
                conditions.pop_back();
            } else if (!active) {
                // The conditionals above had to be handled even here to keep the stack balanced.
                // The remaining directives, #error and unknown ones included, have no effect in a
                // skipped region.
                continue;
            } else if (directive == "define") {
                std::size_t n = 0;
                // Splits at the first character that cannot belong to a name: "SIZE 4" stores "4"
                // under "SIZE", and "FLAG" alone stores an empty text. Redefining a name replaces
                // the earlier text without an error.
                while (n < rest.size() && identChar(rest[n])) {
                    ++n;
                }
                if (n == 0) {
                    return _fail(file, line, "#define needs a name");
                }
                myMacros[rest.substr(0, n)] = trim(rest.substr(n));
            } else if (directive == "undef") {
                myMacros.erase(rest);
            } else if (directive == "include") {
                // The length test comes first because the name is cut out with size minus 2, which
                // would wrap around for a single character.
                if (rest.size() < 2 || (rest[0] != '"' && rest[0] != '<') ||
                    (rest.back() != '"' && rest.back() != '>')) {
                    return _fail(file, line, "#include needs a quoted name");
                }
                const std::string name = rest.substr(1, rest.size() - 2);
                // Writes into the same output, after the newline already emitted for the
                // directive. The nested run has reported its own error, so none is added here.
                if (!_include(file, line, name, out, depth)) {
                    return false;
                }
            } else if (directive == "error") {
                return _fail(file, line, rest.c_str());
            } else {
                return _fail(file, line, ("unknown directive #" + directive).c_str());
            }
        }
        if (!conditions.empty()) {
            return _fail(file, line, "#if without #endif");
        }
        return true;
    }

private:
    // Every enclosing conditional must be active; an empty stack, outside any #if, counts as
    // active.
    static bool _active(const std::vector<std::pair<bool, bool>>& conditions) {
        for (const auto& c : conditions) {
            if (!c.first) {
                return false;
            }
        }
        return true;
    }

    // Accepts defined(NAME) or defined NAME, with an optional leading '!'. Returns false when the
    // form is not understood, which is separate from the condition being false: that goes into
    // value.
    bool _condition(const std::string& text, bool& value) {
        std::string t = text;
        bool negate = false;
        if (!t.empty() && t[0] == '!') {
            negate = true;
            t = trim(t.substr(1));
        }
        if (t.compare(0, 7, "defined") != 0) {
            return false;
        }
        t = trim(t.substr(7));
        if (!t.empty() && t[0] == '(' && t.back() == ')') {
            t = trim(t.substr(1, t.size() - 2));
        }
        if (t.empty() || !identStart(t[0])) {
            return false;
        }
        // The comparison acts as an exclusive or. For !defined(A) with A unknown it is false !=
        // true, so the condition holds.
        value = (myMacros.count(t) > 0) != negate;
        return true;
    }

    // Replaces macro names outside string literals, repeatedly for nested
    // definitions up to a fixed depth.
    std::string _expand(const std::string& line, int depth = 0) {
        // Depths 0 to 8 expand, so a line gets at most nine passes. This is what ends a macro that
        // names itself: "A" defined as "A" reports a change on every pass.
        if (myMacros.empty() || depth > 8) {
            return line;
        }
        std::string out;
        bool changed = false;
        for (std::size_t i = 0; i < line.size();) {
            // A line comment is copied as it stands, so macro names inside it are not replaced and
            // cannot bring in new code.
            if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/') {
                out += line.substr(i);
                break;
            }
            if (identStart(line[i])) {
                std::size_t j = i;
                while (j < line.size() && identChar(line[j])) {
                    ++j;
                }
                // The whole word is looked up, so a macro "A" leaves "AB" alone.
                const std::string word = line.substr(i, j - i);
                const auto m = myMacros.find(word);
                if (m != myMacros.end()) {
                    out += m->second;
                    changed = true;
                } else {
                    out += word;
                }
                i = j;
            } else {
                out += line[i++];
            }
        }
        // Scans the whole result again only when something was replaced; a line without macros
        // costs one pass.
        return changed ? _expand(out, depth + 1) : out;
    }

    // Opens the text through the caller's handler, runs it one level deeper and closes it again.
    // The data must stay open until run returns, since run reads straight from it.
    bool _include(const std::string& file, int line, const std::string& name, std::string& out, int depth) {
        if (!myInclude) {
            return _fail(file, line, ("no include handler for " + name).c_str());
        }
        // Only includes still being read are listed, so including the same name twice in a row is
        // allowed, while a name reached again from within itself is refused.
        for (const std::string& open : myOpen) {
            if (open == name) {
                return _fail(file, line, ("include cycle through " + name).c_str());
            }
        }
        LPCVOID data = nullptr;
        UINT bytes = 0;
        if (FAILED(myInclude->Open(D3DXINC_LOCAL, name.c_str(), nullptr, &data, &bytes)) || !data) {
            return _fail(file, line, ("cannot open include " + name).c_str());
        }
        myOpen.push_back(name);
        // The result is kept instead of returned at once, so that the name is popped and the data
        // closed on failure as well.
        const bool ok = run(name, static_cast<const char*>(data), bytes, out, depth + 1);
        myOpen.pop_back();
        myInclude->Close(data);
        return ok;
    }

    // Returns false in every case, so callers can report and leave in one statement.
    bool _fail(const std::string& file, int line, const char* message) {
        myErrors += file + "(" + std::to_string(line) + "): " + message + "\n";
        return false;
    }

    ID3DXInclude* myInclude;
    std::string& myErrors;
    // Names of the includes being read, innermost last.
    std::vector<std::string> myOpen;
};

// Tokens of the declarations; GLSL blocks are taken raw by brace matching.
class Lexer {
public:
    explicit Lexer(const std::string& text) : myText(text) {}

    // Counted from 1, at the read position; it moves with the tokens already taken and is what
    // error messages show.
    int line() const { return myLine; }

    // The next token: an identifier, a number, or one character; empty at
    // the end.
    std::string next() {
        _skip();
        // Tests with >= because skipping an unclosed comment can leave the position beyond the
        // end.
        if (myAt >= myText.size()) {
            return std::string();
        }
        const std::size_t start = myAt;
        const char c = myText[myAt];
        // A minus sign joins only at the start of a token, so "-1.5" is one token and "a-b" gives
        // "a" and "-b". Dots join too, and other characters, such as braces and semicolons, come
        // out one at a time.
        if (identChar(c) || c == '.' || c == '-') {
            ++myAt;
            while (myAt < myText.size() && (identChar(myText[myAt]) || myText[myAt] == '.')) {
                ++myAt;
            }
        } else {
            ++myAt;
        }
        return myText.substr(start, myAt - start);
    }

    // Reads a token and then restores both position and line; restoring only the position would
    // count skipped newlines twice.
    std::string peek() {
        const std::size_t at = myAt;
        const int line = myLine;
        std::string t = next();
        myAt = at;
        myLine = line;
        return t;
    }

    // After an opening brace: everything up to its closing brace.
    bool block(std::string& out) {
        // Starts at 1 because the caller has already consumed the opening brace. For "a { b } c }"
        // the depth goes 1, 2, 1, 0, and the text up to the last brace is returned.
        int depth = 1;
        const std::size_t start = myAt;
        while (myAt < myText.size()) {
            const char c = myText[myAt++];
            if (c == '\n') {
                ++myLine;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}' && --depth == 0) {
                // The position already stands behind the closing brace, so one is taken off to
                // leave the brace out.
                out = myText.substr(start, myAt - 1 - start);
                return true;
            }
        }
        return false;
    }

private:
    void _skip() {
        while (myAt < myText.size()) {
            const char c = myText[myAt];
            if (c == '\n') {
                ++myLine;
                ++myAt;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++myAt;
            } else if (c == '/' && myAt + 1 < myText.size() && myText[myAt + 1] == '/') {
                while (myAt < myText.size() && myText[myAt] != '\n') {
                    ++myAt;
                }
            } else if (c == '/' && myAt + 1 < myText.size() && myText[myAt + 1] == '*') {
                myAt += 2;
                while (myAt + 1 < myText.size() && !(myText[myAt] == '*' && myText[myAt + 1] == '/')) {
                    // Adds one for a newline and nothing otherwise, keeping line numbers right
                    // across comments that span lines.
                    myLine += myText[myAt] == '\n';
                    ++myAt;
                }
                myAt += 2;
            } else {
                break;
            }
        }
    }

    // A reference, not a copy: the text must outlive the lexer.
    const std::string& myText;
    std::size_t myAt = 0;
    int myLine = 1;
};

std::string lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

struct Named {
    const char* myName;
    DWORD myValue;
};

// Words allowed as pass state values. They are written in lower case because value() lowers the
// word before comparing; an entry with a capital would never match. One table serves all render
// states, so a word is not checked against the state it is given to.
const Named locValues[] = {
    {"true", 1},
    {"false", 0},
    {"none", D3DCULL_NONE},
    {"cw", D3DCULL_CW},
    {"ccw", D3DCULL_CCW},
    {"zero", D3DBLEND_ZERO},
    {"one", D3DBLEND_ONE},
    {"srccolor", D3DBLEND_SRCCOLOR},
    {"invsrccolor", D3DBLEND_INVSRCCOLOR},
    {"srcalpha", D3DBLEND_SRCALPHA},
    {"invsrcalpha", D3DBLEND_INVSRCALPHA},
    {"destalpha", D3DBLEND_DESTALPHA},
    {"invdestalpha", D3DBLEND_INVDESTALPHA},
    {"destcolor", D3DBLEND_DESTCOLOR},
    {"invdestcolor", D3DBLEND_INVDESTCOLOR},
    {"add", D3DBLENDOP_ADD},
    {"subtract", D3DBLENDOP_SUBTRACT},
    {"revsubtract", D3DBLENDOP_REVSUBTRACT},
    {"min", D3DBLENDOP_MIN},
    {"max", D3DBLENDOP_MAX},
    {"never", D3DCMP_NEVER},
    {"less", D3DCMP_LESS},
    {"equal", D3DCMP_EQUAL},
    {"lessequal", D3DCMP_LESSEQUAL},
    {"greater", D3DCMP_GREATER},
    {"notequal", D3DCMP_NOTEQUAL},
    {"greaterequal", D3DCMP_GREATEREQUAL},
    {"always", D3DCMP_ALWAYS},
};

// The enum names of filters and addresses overlap the ones above ("none").
const Named locSamplerValues[] = {
    {"none", D3DTEXF_NONE},       {"point", D3DTEXF_POINT},
    {"linear", D3DTEXF_LINEAR},   {"anisotropic", D3DTEXF_ANISOTROPIC},
    {"wrap", D3DTADDRESS_WRAP},   {"mirror", D3DTADDRESS_MIRROR},
    {"clamp", D3DTADDRESS_CLAMP}, {"border", D3DTADDRESS_BORDER},
};

struct RenderStateName {
    const char* myName;
    D3DRENDERSTATETYPE myState;
};

// The render states a pass may set. Keys are lowered before the lookup, so names here must be
// lower case; a state not listed is an error.
const RenderStateName locRenderStates[] = {
    {"zenable", D3DRS_ZENABLE},
    {"zwriteenable", D3DRS_ZWRITEENABLE},
    {"zfunc", D3DRS_ZFUNC},
    {"cullmode", D3DRS_CULLMODE},
    {"alphablendenable", D3DRS_ALPHABLENDENABLE},
    {"srcblend", D3DRS_SRCBLEND},
    {"destblend", D3DRS_DESTBLEND},
    {"blendop", D3DRS_BLENDOP},
    {"alphatestenable", D3DRS_ALPHATESTENABLE},
    {"alpharef", D3DRS_ALPHAREF},
    {"alphafunc", D3DRS_ALPHAFUNC},
    {"colorwriteenable", D3DRS_COLORWRITEENABLE},
};

struct SamplerStateName {
    const char* myName;
    D3DSAMPLERSTATETYPE myState;
};

const SamplerStateName locSamplerStates[] = {
    {"minfilter", D3DSAMP_MINFILTER}, {"magfilter", D3DSAMP_MAGFILTER}, {"mipfilter", D3DSAMP_MIPFILTER},
    {"addressu", D3DSAMP_ADDRESSU},   {"addressv", D3DSAMP_ADDRESSV},   {"addressw", D3DSAMP_ADDRESSW},
};

struct TypeName {
    const char* myName;
    // Size in floats, 16 for float4x4. Zero marks a texture, and the sampler check in Parser::run
    // relies on that.
    int myFloats;
};

// Unlike the state tables, these are compared exactly, so "texture2D" matches and "texture2d" does
// not.
const TypeName locTypes[] = {
    {"float", 1},     {"float2", 2},  {"float3", 3},    {"float4", 4},
    {"float4x4", 16}, {"texture", 0}, {"texture2D", 0}, {"texture3D", 0},
};

// Looks the word up in the table first and falls back to a number. Base 0 lets the prefix choose:
// "15", "0x0F" and "017" all give 15. Returns false and leaves out untouched when neither fits.
template <std::size_t N>
bool value(const Named (&table)[N], const std::string& word, DWORD& out) {
    const std::string w = lower(word);
    for (const Named& n : table) {
        if (w == n.myName) {
            out = n.myValue;
            return true;
        }
    }
    char* end = nullptr;
    const unsigned long v = std::strtoul(word.c_str(), &end, 0);
    // The whole word must be consumed, so "1.5" is refused. The empty test is needed because
    // strtoul stops at once on an empty word, with end on the terminator, which would pass as
    // zero.
    if (!word.empty() && end && *end == 0) {
        out = static_cast<DWORD>(v);
        return true;
    }
    return false;
}

// Recursive descent with one method per construct. Each returns false after an error has been
// recorded, and callers pass that straight up.
class Parser {
public:
    Parser(const std::string& text, EffectDesc& out, std::string& errors) : myLex(text), myOut(out), myErrors(errors) {}

    bool run() {
        // An empty token means the end of the text. Otherwise the token picks the construct, and a
        // word that is no keyword is tried as a parameter type.
        for (std::string t = myLex.next(); !t.empty(); t = myLex.next()) {
            bool ok = false;
            if (t == "glsl") {
                ok = _raw(myOut.myCode);
            } else if (t == "vertex") {
                ok = _raw(myOut.myVertexCode);
            } else if (t == "pixel") {
                ok = _raw(myOut.myPixelCode);
            } else if (t == "varyings") {
                ok = _raw(myOut.myVaryings);
            } else if (t == "technique") {
                ok = _technique();
            } else if (t == "sampler2D" || t == "sampler3D") {
                ok = _sampler(t == "sampler3D");
            } else {
                ok = _parameter(t);
            }
            if (!ok) {
                return false;
            }
        }
        // Done after the whole text is read, so a sampler may stand before the texture it names. A
        // parameter of the right name but with floats does not satisfy it.
        for (const EffectSampler& s : myOut.mySamplers) {
            bool found = false;
            for (const EffectParameter& p : myOut.myParameters) {
                found = found || (p.myName == s.myTexture && p.myFloats == 0);
            }
            if (!found) {
                return _fail(("sampler " + s.myName + " names no texture parameter").c_str());
            }
        }
        if (myOut.myTechniques.empty()) {
            return _fail("no technique");
        }
        return true;
    }

private:
    // The line refers to the text given to parse, which after preprocessing includes the lines of
    // included files.
    bool _fail(const char* message) {
        myErrors += "effect(" + std::to_string(myLex.line()) + "): " + message + "\n";
        return false;
    }

    // Consumes a token even when it does not match; use peek for anything optional.
    bool _expect(const char* token) {
        const std::string t = myLex.next();
        if (t != token) {
            return _fail((std::string("expected '") + token + "', found '" + t + "'").c_str());
        }
        return true;
    }

    bool _name(std::string& out) {
        out = myLex.next();
        if (out.empty() || !identStart(out[0])) {
            return _fail(("expected a name, found '" + out + "'").c_str());
        }
        return true;
    }

    bool _raw(std::string& into) {
        if (!_expect("{")) {
            return false;
        }
        std::string body;
        if (!myLex.block(body)) {
            return _fail("unclosed block");
        }
        // Appends, so several blocks of one kind join in source order. The newline keeps the last
        // line of one from running into the next.
        into += body;
        into += '\n';
        return true;
    }

    // The type has already been read by run; a name and a semicolon must follow, as in "float4
    // tint;". Names are unique across all types.
    bool _parameter(const std::string& type) {
        const TypeName* t = nullptr;
        for (const TypeName& n : locTypes) {
            if (type == n.myName) {
                t = &n;
            }
        }
        if (!t) {
            return _fail(("unknown declaration '" + type + "'").c_str());
        }
        EffectParameter p;
        p.myFloats = t->myFloats;
        if (!_name(p.myName) || !_expect(";")) {
            return false;
        }
        for (const EffectParameter& q : myOut.myParameters) {
            if (q.myName == p.myName) {
                return _fail(("parameter " + p.myName + " declared twice").c_str());
            }
        }
        myOut.myParameters.push_back(p);
        return true;
    }

    bool _sampler(bool volume) {
        EffectSampler s;
        s.myVolume = volume;
        // The order of the calls is the grammar: name, '=', sampler_state, '{'. The first mismatch
        // stops the rest.
        if (!_name(s.myName) || !_expect("=") || !_expect("sampler_state") || !_expect("{")) {
            return false;
        }
        for (std::string key = myLex.next(); key != "}"; key = myLex.next()) {
            if (key.empty()) {
                return _fail("unclosed sampler_state");
            }
            if (!_expect("=")) {
                return false;
            }
            std::string v = myLex.next();
            // A texture name may be wrapped as <name> or (name). The wrapper gives three tokens:
            // the middle one is kept and the third is dropped.
            if (v == "<" || v == "(") {
                v = myLex.next();
                myLex.next();
            }
            if (!_expect(";")) {
                return false;
            }
            // Handled before the state lookup, since its value is a parameter name and not a word
            // from the table.
            if (lower(key) == "texture") {
                s.myTexture = v;
                continue;
            }
            const SamplerStateName* state = nullptr;
            for (const SamplerStateName& n : locSamplerStates) {
                if (lower(key) == n.myName) {
                    state = &n;
                }
            }
            DWORD d = 0;
            // Uses the sampler table, where "none" means D3DTEXF_NONE; the pass table gives the
            // same word its culling meaning.
            if (!state || !value(locSamplerValues, v, d)) {
                return _fail(("unknown sampler state " + key + " = " + v).c_str());
            }
            s.myStates.push_back({state->myState, d});
        }
        // The semicolon after the closing brace is optional, so it is taken only if present.
        if (myLex.peek() == ";") {
            myLex.next();
        }
        myOut.mySamplers.push_back(s);
        return true;
    }

    bool _technique() {
        EffectTechnique t;
        if (!_name(t.myName) || !_expect("{")) {
            return false;
        }
        // The end of the text also ends up in the error below, because an empty token is not
        // "pass"; the loop therefore cannot run on.
        for (std::string w = myLex.next(); w != "}"; w = myLex.next()) {
            if (w != "pass") {
                return _fail(("expected 'pass', found '" + w + "'").c_str());
            }
            // A pass may have a name, which is checked for form and then discarded; passes are
            // known by their order.
            if (myLex.peek() != "{") {
                std::string ignored;
                if (!_name(ignored)) {
                    return false;
                }
            }
            if (!_expect("{") || !_pass(t)) {
                return false;
            }
        }
        if (t.myPasses.empty()) {
            return _fail(("technique " + t.myName + " has no pass").c_str());
        }
        myOut.myTechniques.push_back(t);
        return true;
    }

    // Reads "key = value;" entries up to the closing brace, the opening one being consumed by the
    // caller. A value is a single token. "CullMode = none;" becomes the pair D3DRS_CULLMODE and
    // D3DCULL_NONE, and a state given twice is stored twice, in source order.
    bool _pass(EffectTechnique& t) {
        EffectPass p;
        for (std::string key = myLex.next(); key != "}"; key = myLex.next()) {
            if (key.empty()) {
                return _fail("unclosed pass");
            }
            std::string v;
            if (!_expect("=")) {
                return false;
            }
            v = myLex.next();
            if (!_expect(";")) {
                return false;
            }
            // Only the key is lowered; shader names are stored as written.
            const std::string k = lower(key);
            if (k == "vertexshader") {
                p.myVertex = v;
                continue;
            }
            if (k == "pixelshader") {
                p.myPixel = v;
                continue;
            }
            const RenderStateName* state = nullptr;
            for (const RenderStateName& n : locRenderStates) {
                if (k == n.myName) {
                    state = &n;
                }
            }
            DWORD d = 0;
            if (!state || !value(locValues, v, d)) {
                return _fail(("unknown pass state " + key + " = " + v).c_str());
            }
            p.myStates.push_back({state->myState, d});
        }
        // Checked at the closing brace because the two entries may come in any order among the
        // states.
        if (p.myVertex.empty() || p.myPixel.empty()) {
            return _fail("a pass names a VertexShader and a PixelShader");
        }
        t.myPasses.push_back(p);
        return true;
    }

    Lexer myLex;
    EffectDesc& myOut;
    std::string& myErrors;
};

}  // namespace

bool EffectParser::preprocess(const char* source, std::size_t size, const D3DXMACRO* macros, ID3DXInclude* include,
                              std::string& out, std::string& errors) {
    Preprocessor p(include, errors);
    // The array ends at the entry whose Name is null, and a null array means no macros. A null
    // Definition becomes an empty text, so the name still counts as defined. For a repeated name
    // the last entry wins.
    for (const D3DXMACRO* m = macros; m && m->Name; ++m) {
        p.myMacros[m->Name] = m->Definition ? m->Definition : "";
    }
    // Appends to out without clearing it. The name "effect" stands for the outermost text in error
    // messages, as it has no file name here.
    return p.run("effect", source, size, out, 0);
}

// Adds to out as well, so pass an empty description; parameters left from an earlier parse would
// count as declared twice.
bool EffectParser::parse(const std::string& text, EffectDesc& out, std::string& errors) {
    Parser p(text, out, errors);
    return p.run();
}

}  // namespace platform
