/*
 * Drives the replay state machine without a timer or window, by passing ReplayState values through
 * pressReplay and replayTick. A table of short event sequences is folded through apply, which
 * turns each event into a new state, and only the final state is compared. Two further tests run a
 * replay from a press until play clears, checking the tick count, the exact end value and that
 * progress stays ordered and bounded.
 */
#include "preview/replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loomvane {
namespace {

// What the operator or the desk does between two states.
enum class Event { Press, Tick, Slider, NewDesign };

// Only Slider reads value, so the other events can be built from the event alone.
struct Action {
    Event event;
    double value = 0.0;  // slider position
};

ReplayState apply(ReplayState state, const Action& action) {
    switch (action.event) {
        case Event::Press: return pressReplay(state);
        case Event::Tick: return replayTick(state);
        // Keeps play as it was: from {0.1, true}, a slider at 0.2 gives {0.2, true}, and the next
        // tick reaches 0.2125.
        case Event::Slider: return {action.value, state.play};
        case Event::NewDesign: return {1.0, state.play};  // choosing a design shows it whole
    }
    return state;
}

struct Sequence {
    const char* what;
    ReplayState start;
    std::vector<Action> actions;
    ReplayState end;
};

TEST(Replay, StateSequences) {
    const Action press{Event::Press}, tick{Event::Tick}, newDesign{Event::NewDesign};
    const std::vector<Sequence> sequences = {
        {"press from idle starts from the beginning", {1.0, false}, {press}, {0.0, true}},
        {"press from idle mid-way also starts from 0", {0.4, false}, {press}, {0.0, true}},
        {"one tick steps 0.0125", {0.0, true}, {tick}, {0.0125, true}},
        {"pause freezes progress", {0.4, true}, {press}, {0.4, false}},
        {"ticks after a pause change nothing", {0.4, true}, {press, tick, tick}, {0.4, false}},
        {"press after a pause restarts from 0", {0.4, true}, {press, press}, {0.0, true}},
        {"slider moved during a replay: it goes on from there", {0.1, true}, {{Event::Slider, 0.2}, tick},
         {0.2125, true}},
        {"slider to 1 ends the replay at the next tick", {0.3, true}, {{Event::Slider, 1.0}, tick}, {1.0, false}},
        {"another design ends the replay within one tick", {0.3, true}, {newDesign, tick}, {1.0, false}},
        {"the last step is capped at 1", {0.995, true}, {tick}, {1.0, false}},
        {"slider while idle just moves", {1.0, false}, {{Event::Slider, 0.25}}, {0.25, false}},
    };
    for (const Sequence& s : sequences) {
        ReplayState state = s.start;
        for (const Action& action : s.actions) {
            state = apply(state, action);
        }
        // Allows a few units of rounding, since sums such as 0.2 + 0.0125 need not equal the
        // decimal literal exactly.
        EXPECT_DOUBLE_EQ(state.progress, s.end.progress) << s.what;
        EXPECT_EQ(state.play, s.end.play) << s.what;
    }
}

TEST(Replay, FullReplayTakes81TicksAndEndsAtExactlyOne) {
    ReplayState state = pressReplay({1.0, false});
    int ticks = 0;
    // The limit of 1000 makes a replay that never stops fail the count below instead of hanging.
    while (state.play && ticks < 1000) {
        state = replayTick(state);
        ++ticks;
        if (ticks == 80) {
            // Eighty additions of 0.0125 in doubles fall just short of 1.
            EXPECT_LT(state.progress, 1.0);
            EXPECT_TRUE(state.play);
        }
    }
    EXPECT_EQ(ticks, 81);
    // Exact comparison is intended: the 81st step would pass 1, so the cap sets the value.
    EXPECT_EQ(state.progress, 1.0);
    EXPECT_FALSE(state.play);
    EXPECT_EQ(kReplayStepMs, 40);
}

TEST(Replay, ProgressNeverDecreasesNorPassesOne) {
    ReplayState state = pressReplay({0.7, false});
    double last = state.progress;
    // Ends only once replayTick clears play; there is no tick limit here.
    while (state.play) {
        state = replayTick(state);
        EXPECT_GE(state.progress, last);
        EXPECT_LE(state.progress, 1.0);
        last = state.progress;
    }
}

}  // namespace
}  // namespace loomvane
