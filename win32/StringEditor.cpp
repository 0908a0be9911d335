/*
 * Passes typed keys and characters to the enabled editors by walking the list of editors, each
 * keeping only the latest of either.
 */
#include "win32/StringEditor.h"

namespace win32 {

// No key code can equal -1, since onKeyDown stores 0 to 255.
StringEditor::StringEditor(IGui* gui) : myEnabled(0), myGui(gui), myValue(0), myLastKey(-1), myLastChar(255) {}

StringEditor::~StringEditor() = default;

void StringEditor::onKeyDown(std::uint32_t keyCode) {
    for (StringEditor* e = head(); e; e = e->next()) {
        if (e->myEnabled) {
            e->myLastKey = static_cast<std::int32_t>(keyCode & 0xFFu);
        }
    }
}

void StringEditor::onChar(std::uint32_t character) {
    for (StringEditor* e = head(); e; e = e->next()) {
        if (e->myEnabled) {
            e->myLastChar = static_cast<std::uint8_t>(character & 0xFFu);
        }
    }
}

}  // namespace win32
