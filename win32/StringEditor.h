#pragma once
// A text edit field fed from the window messages while the application is
// active. Only enabled editors take what is typed.

#include <cstdint>

#include "core/Traversable.h"

namespace win32 {

class StringEditor : public core::Traversable<StringEditor> {
public:
    class IGui {
    public:
        // Draws an edit field showing text.
        virtual bool editField(const char* text) = 0;

    protected:
        ~IGui() = default;
    };

    explicit StringEditor(IGui* gui);
    ~StringEditor() override;
    StringEditor(const StringEditor&) = delete;
    StringEditor& operator=(const StringEditor&) = delete;

    // A key-down message: every enabled editor keeps the code's low 8 bits.
    static void onKeyDown(std::uint32_t keyCode);
    // A character message: every enabled editor keeps its low 8 bits.
    static void onChar(std::uint32_t character);

    std::int32_t myEnabled;
    IGui* myGui;
    std::int32_t myValue;
    std::int32_t myLastKey;
    std::uint8_t myLastChar;
};

}  // namespace win32
