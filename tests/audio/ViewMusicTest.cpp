// The View's menu music channel and the sound object's frame over the View.

#include "AudioFixtures.h"
#include "SoundRecorder.h"

#include "model/State.h"
#include "playerfiles/UserFolder.h"
#include "sound/Channel.h"
#include "sound/StreamVoice.h"
#include "sound/System.h"
#include "support/LogCapture.h"
#include "vc/audio/SoundSlots.h"
#include "vc/render/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Fixture with a View over an empty model state, a sound system and two theme files that exist
// only in the test's file table. Tests remove or restore entries there to make a theme go missing
// or turn up.
class ViewMusicTest : public audiotest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        view = std::make_unique<dwek::vc::View>("app/myView", &state);
        view->mySettings.myNoSave = true;
        createSystem();
        files->files["theme3.ogg"] = soundtest::oggFile(2, 44100, 44100);
        files->files["theme4.ogg"] = soundtest::oggFile(2, 44100, 44100);
    }
    void TearDown() override {
        // The view goes first, while what the base fixture set up is still there, in the reverse
        // order of SetUp().
        view.reset();
        AudioTest::TearDown();
    }
    std::size_t linesNaming(const dwektest::LogCapture& log, const char* name) const {
        return log.countContaining(name);
    }

    playertest::UserFolder folder;
    // Declared before the view, which is given its address, so that it is also destroyed after it.
    dwek::model::State state;
    std::unique_ptr<dwek::vc::View> view;
};

TEST_F(ViewMusicTest, ThemesSwitchAtOnceAndTheSameNameKeepsItsStream) {
    const int before = files->opens;
    view->playMusic("theme3.ogg");
    sound::StreamVoice* first = view->myMusic.current();
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->isPlaying());
    for (int frame = 0; frame < 5; ++frame) {
        render(1);
        view->playMusic("theme3.ogg");
    }
    // The same pointer and a single open show that the repeated calls neither restarted nor
    // reopened the stream.
    EXPECT_EQ(first, view->myMusic.current());
    EXPECT_EQ(before + 1, files->opens);

    // The about page: theme4 without a fade.
    view->playMusic("theme4.ogg");
    ASSERT_NE(nullptr, view->myMusic.current());
    EXPECT_STREQ("theme4.ogg", view->myMusic.currentName().text());
    // Nothing is left fading, so the old theme was dropped at once and not blended into the new
    // one.
    EXPECT_EQ(nullptr, view->myMusic.fading());

    // Back again: theme3 from its beginning.
    view->playMusic("theme3.ogg");
    ASSERT_NE(nullptr, view->myMusic.current());
    EXPECT_STREQ("theme3.ogg", view->myMusic.currentName().text());
    // Nothing has been rendered since the switch, so a newly opened stream must still stand at
    // zero.
    EXPECT_EQ(0.0f, view->myMusic.current()->position());

    // The intro and the mission-failed screen: silence.
    view->playMusic(nullptr);
    EXPECT_EQ(nullptr, view->myMusic.current());
    EXPECT_TRUE(view->myMusic.currentName().isSentinel());
}

TEST_F(ViewMusicTest, AMissingThemeIsRetriedEveryFrameButReportedOnceUntilItOpens) {
    files->files.erase("theme3.ogg");
    dwektest::LogCapture log;
    const int before = files->opens;
    for (int frame = 0; frame < 5; ++frame) {
        view->playMusic("theme3.ogg");
        EXPECT_EQ(nullptr, view->myMusic.current());
    }
    // Every call tries the file again, hence five opens, while the log gets a single line.
    EXPECT_EQ(before + 5, files->opens);
    EXPECT_EQ(1u, linesNaming(log, "theme3.ogg"));
    EXPECT_EQ(1u, files->myMissing.count(core::String("theme3.ogg")));

    // Another missing theme is reported on its own.
    files->files.erase("theme4.ogg");
    view->playMusic("theme4.ogg");
    view->playMusic("theme4.ogg");
    EXPECT_EQ(1u, linesNaming(log, "theme4.ogg"));

    // It turns up and plays; should it go missing again, that is news.
    files->files["theme3.ogg"] = soundtest::oggFile(2, 44100, 44100);
    view->playMusic("theme3.ogg");
    ASSERT_NE(nullptr, view->myMusic.current());
    EXPECT_EQ(1u, linesNaming(log, "theme3.ogg"));
    // The music is stopped first because a call with the name already playing would keep its
    // stream and never look for the file.
    view->playMusic(nullptr);
    files->files.erase("theme3.ogg");
    view->playMusic("theme3.ogg");
    view->playMusic("theme3.ogg");
    // The count covers the whole test: one line from the first absence and one from the second.
    // The successful open in between is what allows the second report.
    EXPECT_EQ(2u, linesNaming(log, "theme3.ogg"));
}

// The theme file exists here, so the silence comes from the slider alone, and the empty log shows
// it is not treated as a failure.
TEST_F(ViewMusicTest, MusicAtZeroPlaysNothingAndSaysNothing) {
    view->mySettings.mySliders[dwek::vc::Settings::R_MUSIC] = 0;
    dwektest::LogCapture log;
    view->playMusic("theme3.ogg");
    EXPECT_EQ(nullptr, view->myMusic.current());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ViewMusicTest, TheSoundFrameRunsOnTheViewsGuiClock) {
    for (std::uint32_t s = dwek::vc::slot::AMBIENCE_FIRST; s < 8; ++s) {
        char name[32];
        std::snprintf(name, sizeof name, "amb%u.wav", s);
        files->files[name] = audiotest::toneWav(441);
        // The slots must be filled before attachSlots(), which wraps only the voices it finds.
        ASSERT_TRUE(sound::locSystem->loadSlot(name, s));
    }
    audiotest::SoundRecorder recorder;
    recorder.attachSlots(*sound::locSystem);
    dwek::vc::Sound& sound = view->myAssets.mySound;
    // At 60 frames a second, frame 600 is 10 s, so the bounds below place the next ambience
    // between 1 and 10 s ahead.
    view->myFrame = 600;  // 10 s
    sound.update(*view, false);
    // Stops of silent voices are not recorded, so the one entry is the ambience sound.
    ASSERT_EQ(1u, recorder.calls().size());
    EXPECT_GE(sound.myAmbience.myNextTime, 11.0f);
    EXPECT_LT(sound.myAmbience.myNextTime, 20.0f);
    // Without a mission the mission loops are only kept stopped.
    EXPECT_EQ(audiotest::SoundCall::PLAY, recorder.calls()[0].kind);
}

}  // namespace
