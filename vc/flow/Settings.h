#pragma once
// The player's options: twelve on/off bits and six sliders, kept in
// "settings.txt" in the per-user folder. Read when the one instance is made,
// written back when it goes away.

#include <cstdint>

#include "persist/Persistent.h"
#include "platform/win/WinTypes.h"

namespace dwek::vc {

class Settings : public persist::Persistent<Settings> {
public:
    // Option bits of myFlags.
    enum Flag : std::uint32_t {
        SPECULAR = 0x1,
        BUMP = 0x2,
        WINDOWED = 0x4,
        WEAPON_MARKS = 0x8,
        GIBS_STAY = 0x10,
        VERTICAL_SYNC = 0x20,
        TRACERS = 0x40,
        WEAPON = 0x80,
        HELMET = 0x100,
        HELMET_VISOR = 0x200,
        HALF_FRAMERATE = 0x400,
        HIGH_LIGHTING = 0x800,
    };
    static constexpr std::uint32_t DEFAULT_FLAGS = 3035;  // 0xBDB

    // Slider indices into mySliders, in file order.
    enum Slider { R_BRIGHTNESS, R_SFX, R_AMBIENCE, R_MUSIC, R_MOUSE, R_DOWNSAMPLE, SLIDERS };
    static constexpr int SLIDER_MAX = 9;
    static const int SLIDER_DEFAULTS[SLIDERS];
    // The file keys of the sliders.
    static const char* const SLIDER_KEYS[SLIDERS];

    // The device's presentation intervals (D3DPRESENT_INTERVAL_ONE and
    // D3DPRESENT_INTERVAL_IMMEDIATE).
    static constexpr UINT PRESENT_INTERVAL_ONE = 0x00000001u;
    static constexpr UINT PRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

    // Reads "settings.txt" of the per-user folder; missing values take
    // their defaults, sliders are kept to 0-9.
    Settings();
    // Writes "settings.txt" unless myNoSave is set.
    ~Settings() override;

    // Before every device creation and reset: presentation interval from
    // the vertical sync option; a windowed device gets two thirds of the
    // desktop in each dimension; the mode is remembered in WINDOWED.
    // Params: the device's present parameters (BackBufferWidth,
    // BackBufferHeight, Windowed, PresentationInterval); the desktop size is
    // the shell's.
    template <class Params>
    void applyToDevice(Params& pp, UINT desktopWidth, UINT desktopHeight) {
        pp.PresentationInterval = has(VERTICAL_SYNC) ? PRESENT_INTERVAL_ONE : PRESENT_INTERVAL_IMMEDIATE;
        if (!pp.Windowed) {
            myFlags &= ~static_cast<std::uint32_t>(WINDOWED);
            return;
        }
        pp.BackBufferWidth = 2u * desktopWidth / 3u;
        pp.BackBufferHeight = 2u * desktopHeight / 3u;
        myFlags |= WINDOWED;
    }

    bool has(std::uint32_t flag) const { return (myFlags & flag) != 0; }
    int slider(Slider s) const { return mySliders[s]; }

    // Reads from / writes to the given file (the constructor and the
    // destructor use the per-user "settings.txt"). A file that is there but
    // does not load cleanly (cut, damaged, not a settings file, a value that
    // is not a number) is logged and moved aside to "<path>.unreadable",
    // replacing an older one (an empty file is only logged: it holds nothing
    // to keep); what it gave is used, the rest are defaults.
    // Out-of-range values land on the nearest end of their range.
    void readFrom(const char* path);
    bool writeTo(const char* path) const;

    // A decimal integer with an optional sign and nothing else; values past
    // the 64-bit range saturate. False for anything else.
    static bool parseSaturated(const char* text, std::int64_t& out);

    std::uint32_t myFlags = DEFAULT_FLAGS;
    int mySliders[SLIDERS];
};

}  // namespace dwek::vc
