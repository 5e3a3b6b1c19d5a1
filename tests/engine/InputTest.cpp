/*
 * Checks how queued pointer, key and scroll events become the state that a frame sees. The Queue
 * calls only collect events; BeginFrame applies them and sets the down and up edges for that one
 * frame, while the held state lasts until a release. Input keeps its state statically, so the
 * fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"

using namespace engine;

class InputFrames : public ::testing::Test {
protected:
    // Resetting on both sides guards against leftovers from earlier tests and leaves none for
    // later ones.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputFrames, DownHoldUpEdges) {
    Input::QueuePointerDown(0, {100, 200});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{100, 200}));

    Input::QueuePointerMove({110, 210});
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "the edge lasts one frame";
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{110, 210}));

    Input::QueuePointerUp(0, {120, 220});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{120, 220}));

    // A frame without events still has work to do: it ends the edge of the frame before.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputFrames, DownAndUpInOneFrameBothRegister) {
    Input::QueuePointerDown(0, {5, 5});
    // A tap shorter than a frame must not get lost, so both edges show while the held state ends
    // up false. The position is that of the last event.
    Input::QueuePointerUp(0, {6, 6});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), (Vector2{6, 6}));
}

TEST_F(InputFrames, UpWithoutDownAndRepeatedDownGiveNoEdge) {
    Input::QueuePointerUp(0, {1, 1});
    Input::BeginFrame();
    // A release counts only if the button was held.
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Input::QueuePointerDown(0, {1, 1});
    // Applies the first press, so the button is already held when the second one arrives.
    Input::BeginFrame();
    Input::QueuePointerDown(0, {2, 2});  // a second down while held is not a new press
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(InputFrames, ButtonsAreIndependentAndOutOfRangeIsIgnored) {
    Input::QueuePointerDown(1, {0, 0});
    Input::QueuePointerDown(7, {0, 0});
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    // An unknown button is dropped when queued, and asking for one, even a negative one, gives
    // false.
    EXPECT_FALSE(Input::GetMouseButtonDown(7));
    EXPECT_FALSE(Input::GetMouseButton(-1));
}

TEST_F(InputFrames, KeysAndNames) {
    EXPECT_EQ(Input::KeyFromName("Escape"), KeyCode::Escape);
    EXPECT_EQ(Input::KeyFromName("Q"), KeyCode::Q);
    // Names must match in case; unknown names give None.
    EXPECT_EQ(Input::KeyFromName("escape"), KeyCode::None);
    EXPECT_EQ(Input::KeyFromName("F13"), KeyCode::None);

    Input::QueueKeyDown(KeyCode::Escape);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Q));
    Input::QueueKeyUp(KeyCode::Escape);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    // This reports new presses only, so the frame of a release does not count.
    EXPECT_FALSE(Input::anyKeyDown());
}

TEST_F(InputFrames, ScrollSumsWithinAFrame) {
    Input::QueueScroll(1);
    Input::QueueScroll(2);
    Input::BeginFrame();
    // 1 + 2 gives 3, and the next frame starts again from zero.
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta(), 3);
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta(), 0);
}
