#pragma once
// Random ambience: every one to ten seconds of GUI time one of the seven
// ambience sounds plays once, panned somewhere across the middle, at half to
// full ambience volume.

namespace sound {
class System;
}

namespace dwek::vc {

class Ambience {
public:
    // GUI seconds at which the next sound is due; 0 plays one at once.
    float myNextTime = 0.0f;

    // Does nothing until now passes the next time. Then picks a sound that
    // is not playing (a missing one counts as silent), plays it and draws
    // the next time. When every ambience sound is playing, none is started
    // but the next time is still drawn. Draws from the presentation
    // generator even without a system.
    void update(float now, float volume, sound::System* system);
};

}  // namespace dwek::vc
