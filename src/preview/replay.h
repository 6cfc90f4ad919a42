// The replay: progress stepped from 0 to 1 on a 40 ms timer. Plain rules on
// the two desk fields it touches, so the host owns the timer and the rules are
// tested without one.
#pragma once

namespace loomvane {

inline constexpr int kReplayStepMs = 40;
inline constexpr double kReplayStep = 0.0125;  // share of the design per step: 80 steps, about 3.2 s

struct ReplayState {
    double progress;  // 0 to 1
    bool play;
};

// The replay button: from idle a replay always starts from the beginning (there
// is no resume); while playing it pauses and leaves progress where it is.
constexpr ReplayState pressReplay(ReplayState state) {
    if (!state.play) {
        state.progress = 0.0;
    }
    state.play = !state.play;
    return state;
}

// One timer step of a running replay. Progress is read afresh, so a slider
// move or a new design (progress 1) takes effect here; the replay ends once
// progress is no longer below 1. A paused replay does not move.
constexpr ReplayState replayTick(ReplayState state) {
    if (!state.play) {
        return state;
    }
    state.progress = state.progress + kReplayStep < 1.0 ? state.progress + kReplayStep : 1.0;
    if (!(state.progress < 1.0)) {
        state.play = false;
    }
    return state;
}

}  // namespace loomvane
