#include "machine/events/events.h"

namespace machine {

namespace {

struct Counted {
    explicit Counted(int& n) : n_(n) { ++n_; }
    ~Counted() { --n_; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int& n_;
};

}  // namespace

Subscription::Subscription(Subscription&& other) noexcept : stream_(other.stream_), id_(other.id_) {
    other.stream_ = nullptr;
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        if (stream_) stream_->remove(id_);
        stream_ = other.stream_;
        id_ = other.id_;
        other.stream_ = nullptr;
    }
    return *this;
}

Subscription::~Subscription() {
    if (stream_) stream_->remove(id_);
}

EventStream::EventStream(hardware::Bus& bus) : bus_(bus) {}

Subscription EventStream::subscribe(std::function<void(const Event&)> handler) {
    const unsigned id = next_id_++;
    for (std::list<Entry>& list : lists_) list.push_back({id, handler});
    changed();
    return {this, id};
}

Subscription EventStream::add(std::size_t kind, std::function<void(const Event&)> handler) {
    const unsigned id = next_id_++;
    lists_[kind].push_back({id, std::move(handler)});
    changed();
    return {this, id};
}

// During a delivery the entry is only emptied (the list is being walked) and
// dropped once the delivery is over.
void EventStream::remove(unsigned id) {
    for (std::list<Entry>& list : lists_) {
        if (delivering_ > 0) {
            for (Entry& e : list)
                if (e.id == id) e.handler = nullptr;
            emptied_ = true;
        } else {
            list.remove_if([id](const Entry& e) { return e.id == id; });
        }
    }
    if (delivering_ == 0) changed();
}

void EventStream::deliver(std::size_t kind, const Event& event) {
    {
        const hardware::Bus::Seal seal(bus_);
        const Counted delivering(delivering_);
        for (const Entry& e : lists_[kind])
            if (e.handler) e.handler(event);
    }
    // While someone watches the bus an event comes with every bus transaction: the lists are
    // swept only when an entry was emptied.
    if (delivering_ == 0 && emptied_) {
        emptied_ = false;
        std::size_t dropped = 0;
        for (std::list<Entry>& l : lists_) dropped += l.remove_if([](const Entry& e) { return !e.handler; });
        if (dropped > 0) changed();
    }
}

}  // namespace machine
