#pragma once
// The SDL video, events and timer systems, started on first use and
// counted: the splash window may start video before the shell does.

namespace platform {

// Starts (or counts one more user of) video. Once started, the SDL video
// system stays up until the process ends. False, with a log line, when
// no video driver works.
bool acquireVideo();
void releaseVideo();
bool videoStarted();
// The SDL video system is up (it may have no user just now).
bool videoDriverLoaded();
// True on the drivers that show nothing ("offscreen", "dummy"), or without
// video.
bool videoHeadless();

}  // namespace platform
