// Event notification: order, copy semantics, re-entrancy, enabling, sender.

#include <gtest/gtest.h>

#include <Poco/Delegate.h>

#include <string>
#include <vector>

#include "framework/Events.h"

using namespace camduel::framework;

namespace {

using Calls = std::vector<std::string>;

TEST(Event, ListenersRunInTheOrderTheyWereAdded) {
    Event<KeyEventArgs> event;
    Calls calls;
    for (const char* name : {"first", "second", "third"}) {
        // The loop variable name is captured by value because it is gone by the time the listeners
        // run, after the loop. The number added to each entry shows that the arguments of notify
        // reach every listener.
        event.addListener([&calls, name](KeyEventArgs& a) { calls.push_back(name + std::to_string(a.key)); });
    }
    KeyEventArgs args;
    args.key = 7;
    event.notify(args);
    EXPECT_EQ(calls, (Calls{"first7", "second7", "third7"}));
}

TEST(Event, ListenerAddedDuringANotificationRunsFromTheNextOne) {
    Event<EventArgs> event;
    Calls calls;
    bool added = false;
    // This listener changes the listener list while notify is working through it. The first
    // notification must still call just the listeners present when it began, and the flag keeps
    // the second one from adding another copy.
    event.addListener([&](EventArgs&) {
        calls.push_back("adder");
        if (!added) {
            added = true;
            event.addListener([&calls](EventArgs&) { calls.push_back("late"); });
        }
    });
    EventArgs args;
    event.notify(args);
    EXPECT_EQ(calls, (Calls{"adder"}));
    calls.clear();
    event.notify(args);
    EXPECT_EQ(calls, (Calls{"adder", "late"}));
}

TEST(Event, ListenerMayNotifyItsOwnAndOtherEvents) {
    // The lock is not held while listeners run, so nested notifications
    // neither deadlock nor lose calls.
    Event<EventArgs> outer;
    Event<KeyEventArgs> inner;
    Calls calls;
    int depth = 0;
    outer.addListener([&](EventArgs& a) {
        calls.push_back("outer" + std::to_string(depth));
        KeyEventArgs key;
        key.key = depth;
        inner.notify(key);
        // The old depth is compared, but depth is already 1 when the nested notify runs. The
        // nested call therefore logs outer1 and inner1, finds depth not 0 and stops the recursion.
        if (depth++ == 0) outer.notify(a);
    });
    inner.addListener([&](KeyEventArgs& k) { calls.push_back("inner" + std::to_string(k.key)); });
    EventArgs args;
    outer.notify(args);
    EXPECT_EQ(calls, (Calls{"outer0", "inner0", "outer1", "inner1"}));
}

TEST(Event, DisabledOrRemovedListenersAreNotCalled) {
    Event<EventArgs> event;
    int calls = 0;
    // The returned handle is what removeListener needs later to find this listener.
    auto handle = event.addListener([&calls](EventArgs&) { ++calls; });
    EventArgs args;

    event.disable();
    event.notify(args);
    EXPECT_EQ(calls, 0) << "disabled event";

    event.enable();
    event.notify(args);
    EXPECT_EQ(calls, 1) << "enabled again";

    event.removeListener(handle);
    event.notify(args);
    EXPECT_EQ(calls, 1) << "removed listener";
}

struct SenderProbe {
    // Starts as a non-null address, which is never dereferenced, so that the check for nullptr can
    // pass only if onKey was called with a null sender.
    const void* sender = reinterpret_cast<const void*>(0x1);
    int key = -1;
    void onKey(const void* s, KeyEventArgs& args) {
        sender = s;
        key = args.key;
    }
};

TEST(Event, NotifiesWithoutASenderAndAcceptsPocoDelegates) {
    Event<KeyEventArgs> event;
    SenderProbe probe;
    // The delegate keeps a plain pointer to probe, so probe has to be alive whenever the event
    // notifies.
    event += Poco::delegate(&probe, &SenderProbe::onKey);
    KeyEventArgs args;
    args.key = 42;
    event.notify(args);
    EXPECT_EQ(probe.sender, nullptr);
    EXPECT_EQ(probe.key, 42);
}

struct MemberListener {
    std::vector<int> seen;
    // Packs both sizes into one number, so swapped arguments would show: 800 by 600 gives 800600,
    // the reverse 600800.
    void onResize(ResizeEventArgs& a) { seen.push_back(a.width * 1000 + a.height); }
};

TEST(Event, MemberFunctionListeners) {
    Event<ResizeEventArgs> event;
    MemberListener listener;
    event.addListener(&listener, &MemberListener::onResize);
    ResizeEventArgs args;
    args.width = 800;
    args.height = 600;
    event.notify(args);
    EXPECT_EQ(listener.seen, (std::vector<int>{800600}));
}

}  // namespace
