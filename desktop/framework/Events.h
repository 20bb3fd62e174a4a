#pragma once

// The frame's events: one per application hook, notified after the hook.
//
// Event<Args> is a Poco::FIFOEvent: listeners run in the order they were
// added. Notifying copies the listener list under the event's lock and calls
// the copy after unlocking, so a listener may notify any event (itself
// included), and a listener added during a notification first runs on the
// next one. Notifications pass no sender.

#include <Poco/AbstractDelegate.h>
#include <Poco/FIFOEvent.h>

#include <atomic>
#include <functional>
#include <utility>

namespace camduel::framework {

struct EventArgs {};

struct KeyEventArgs {
    int key = 0;
};

struct MouseEventArgs {
    int x = 0;
    int y = 0;
    int button = 0;
};

struct ResizeEventArgs {
    int width = 0;
    int height = 0;
};

// A listener held as a std::function, so free functions, member functions
// and lambdas can all be added. Equality is identity: a clone compares equal
// to the listener it was cloned from.
template <class Args>
class FunctionListener : public Poco::AbstractDelegate<Args> {
public:
    explicit FunctionListener(std::function<void(Args&)> fn) : fn(std::move(fn)), id(nextId()) {}
    FunctionListener(const FunctionListener& other)
        : Poco::AbstractDelegate<Args>(other), fn(other.fn), id(other.id), enabled(other.enabled.load()) {}

    bool notify(const void*, Args& args) override {
        if (!enabled.load()) return false;
        fn(args);
        return true;
    }
    bool equals(const Poco::AbstractDelegate<Args>& other) const override {
        auto* listener = dynamic_cast<const FunctionListener*>(other.unwrap());
        return listener != nullptr && listener->id == id;
    }
    Poco::AbstractDelegate<Args>* clone() const override { return new FunctionListener(*this); }
    void disable() override { enabled.store(false); }

private:
    static unsigned long nextId() {
        static std::atomic<unsigned long> counter{0};
        return ++counter;
    }

    std::function<void(Args&)> fn;
    unsigned long id;
    std::atomic<bool> enabled{true};
};

template <class Args>
class Event : public Poco::FIFOEvent<Args> {
public:
    using Base = Poco::FIFOEvent<Args>;
    using Handle = typename Base::DelegateHandle;

    // Returns a handle for removeListener.
    Handle addListener(std::function<void(Args&)> fn) { return Base::add(FunctionListener<Args>(std::move(fn))); }

    template <class Obj>
    Handle addListener(Obj* object, void (Obj::*method)(Args&)) {
        return addListener([object, method](Args& args) { (object->*method)(args); });
    }

    void removeListener(Handle handle) { Base::remove(handle); }

    using Base::notify;
    void notify(Args& args) { Base::notify(nullptr, args); }
};

struct CoreEvents {
    Event<EventArgs> setup;
    Event<EventArgs> update;
    Event<EventArgs> draw;
    Event<EventArgs> exit;
    Event<ResizeEventArgs> windowResized;
    Event<KeyEventArgs> keyPressed;
    Event<KeyEventArgs> keyReleased;
    Event<MouseEventArgs> mouseMoved;
    Event<MouseEventArgs> mouseDragged;
    Event<MouseEventArgs> mousePressed;
    Event<MouseEventArgs> mouseReleased;
};

extern CoreEvents coreEvents;

}  // namespace camduel::framework
