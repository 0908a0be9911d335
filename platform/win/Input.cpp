/*
 * Holds the state of 256 virtual keys and maps SDL scancodes to those keys. The message pump looks
 * up a code with virtualKeyFromScancode and reports it through keyEvent, which also maintains the
 * common Shift, Ctrl and Alt entries. GetAsyncKeyState then reads the table, and each read uses up
 * the key's record of a new press. The state is shared and unlocked, so reporting and querying
 * belong on one thread.
 */
#include "platform/win/Input.h"

#include <SDL.h>

#include <array>

namespace {

struct KeyState {
    bool down = false;
    bool latched = false;  // pressed since the previous query
};

// Indexed directly by virtual key; GetAsyncKeyState and keyEvent check the range before they
// index.
std::array<KeyState, 256> locKeyStates;

struct ScancodeKey {
    SDL_Scancode scancode;
    int virtualKey;
};

// Physical keys to virtual keys, by position on a US layout, so W, A, S and
// D are where the player expects them on any layout.
constexpr ScancodeKey SCANCODE_KEYS[] = {
    {SDL_SCANCODE_A, 'A'},
    {SDL_SCANCODE_B, 'B'},
    {SDL_SCANCODE_C, 'C'},
    {SDL_SCANCODE_D, 'D'},
    {SDL_SCANCODE_E, 'E'},
    {SDL_SCANCODE_F, 'F'},
    {SDL_SCANCODE_G, 'G'},
    {SDL_SCANCODE_H, 'H'},
    {SDL_SCANCODE_I, 'I'},
    {SDL_SCANCODE_J, 'J'},
    {SDL_SCANCODE_K, 'K'},
    {SDL_SCANCODE_L, 'L'},
    {SDL_SCANCODE_M, 'M'},
    {SDL_SCANCODE_N, 'N'},
    {SDL_SCANCODE_O, 'O'},
    {SDL_SCANCODE_P, 'P'},
    {SDL_SCANCODE_Q, 'Q'},
    {SDL_SCANCODE_R, 'R'},
    {SDL_SCANCODE_S, 'S'},
    {SDL_SCANCODE_T, 'T'},
    {SDL_SCANCODE_U, 'U'},
    {SDL_SCANCODE_V, 'V'},
    {SDL_SCANCODE_W, 'W'},
    {SDL_SCANCODE_X, 'X'},
    {SDL_SCANCODE_Y, 'Y'},
    {SDL_SCANCODE_Z, 'Z'},
    {SDL_SCANCODE_1, '1'},
    {SDL_SCANCODE_2, '2'},
    {SDL_SCANCODE_3, '3'},
    {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'},
    {SDL_SCANCODE_6, '6'},
    {SDL_SCANCODE_7, '7'},
    {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'},
    {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_TAB, VK_TAB},
    {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
    {SDL_SCANCODE_F1, VK_F1 + 0},
    {SDL_SCANCODE_F2, VK_F1 + 1},
    {SDL_SCANCODE_F3, VK_F1 + 2},
    {SDL_SCANCODE_F4, VK_F1 + 3},
    {SDL_SCANCODE_F5, VK_F1 + 4},
    {SDL_SCANCODE_F6, VK_F1 + 5},
    {SDL_SCANCODE_F7, VK_F1 + 6},
    {SDL_SCANCODE_F8, VK_F1 + 7},
    {SDL_SCANCODE_F9, VK_F1 + 8},
    {SDL_SCANCODE_F10, VK_F1 + 9},
    {SDL_SCANCODE_F11, VK_F1 + 10},
    {SDL_SCANCODE_F12, VK_F1 + 11},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_INSERT, VK_INSERT},
    {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_DELETE, VK_DELETE},
    {SDL_SCANCODE_END, VK_END},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},
    {SDL_SCANCODE_LEFT, VK_LEFT},
    {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
    {SDL_SCANCODE_KP_PLUS, VK_ADD},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD0 + 2},
    {SDL_SCANCODE_KP_3, VK_NUMPAD0 + 3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD0 + 4},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD0 + 6},
    {SDL_SCANCODE_KP_7, VK_NUMPAD0 + 7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD0 + 8},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0 + 0},
    {SDL_SCANCODE_APPLICATION, VK_APPS},
    {SDL_SCANCODE_LCTRL, VK_LCONTROL},
    {SDL_SCANCODE_LSHIFT, VK_LSHIFT},
    {SDL_SCANCODE_LALT, VK_LMENU},
    {SDL_SCANCODE_LGUI, VK_LWIN},
    {SDL_SCANCODE_RCTRL, VK_RCONTROL},
    {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
    {SDL_SCANCODE_RALT, VK_RMENU},
    {SDL_SCANCODE_RGUI, VK_RWIN},
};

// Turns the pair list into an array indexed by scancode, so a lookup needs no search. Scancodes
// missing from the list keep the value 0, which callers take as "no virtual key". Several
// scancodes may share a key, as Return and keypad Enter do.
std::array<unsigned char, SDL_NUM_SCANCODES> buildScancodeTable() {
    std::array<unsigned char, SDL_NUM_SCANCODES> table{};
    for (const ScancodeKey& k : SCANCODE_KEYS) {
        // An entry is one byte, so a virtual key added to the list must be at most 255.
        table[k.scancode] = static_cast<unsigned char>(k.virtualKey);
    }
    return table;
}

const std::array<unsigned char, SDL_NUM_SCANCODES> locScancodeTable = buildScancodeTable();

// The side-independent code a side-specific modifier also moves.
int commonModifier(int vk) {
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        // 0 is no modifier's code, so keyEvent can use the result as its condition.
        return 0;
    }
}

void setKey(int vk, bool down) {
    KeyState& k = locKeyStates[static_cast<std::size_t>(vk)];
    // Only a change from up to down latches. Auto-repeat reports a held key as down again, and
    // without this test each repeat would look like a new press.
    if (down && !k.down) {
        k.latched = true;
    }
    k.down = down;
}

}  // namespace

// The top bit says the key is down now, the lowest that it was pressed since the last query. A key
// pressed and held gives 0x8001, then 0x8000; one pressed and released between two queries gives
// 1, then 0, so a short tap is not lost.
SHORT GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) {
        return 0;
    }
    KeyState& k = locKeyStates[static_cast<std::size_t>(virtualKey)];
    SHORT result = 0;
    if (k.down) {
        // 0x8000 is the sign bit of a SHORT, so the result is negative while the key is down.
        result = static_cast<SHORT>(result | static_cast<SHORT>(0x8000));
    }
    if (k.latched) {
        result = static_cast<SHORT>(result | 1);
    }
    // Querying changes the state: when two callers ask about the same key, only the first sees the
    // press.
    k.latched = false;
    return result;
}

namespace platform {

void keyEvent(int virtualKey, bool down) {
    // Code 0 is refused here as well, since it stands for a scancode without a key.
    if (virtualKey <= 0 || virtualKey > 255) {
        return;
    }
    setKey(virtualKey, down);
    if (const int common = commonModifier(virtualKey)) {
        // The common code stays down while either side is.
        const int other = virtualKey ^ 1;
        // Left and right codes differ only in the lowest bit: VK_LSHIFT is 0xA0 and VK_RSHIFT
        // 0xA1. With both held, releasing the left finds 0xA1 still down, so VK_SHIFT stays down;
        // releasing the right then clears it. Pressing the second side does not latch the common
        // code again.
        setKey(common, down || locKeyStates[static_cast<std::size_t>(other)].down);
    }
}

void resetKeys() {
    // Clears the latches too, so a press made before the reset is not reported after it.
    locKeyStates.fill(KeyState{});
}

int virtualKeyFromScancode(int scancode) {
    // Out-of-range scancodes get the same answer as unmapped ones.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return 0;
    }
    return locScancodeTable[static_cast<std::size_t>(scancode)];
}

}  // namespace platform
