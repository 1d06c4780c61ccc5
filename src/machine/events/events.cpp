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
    flush();
    const unsigned id = next_id_++;
    for (std::list<EventEntry>& list : lists_) list.push_back({id, handler});
    changed();
    return {this, id};
}

Subscription EventStream::add(std::size_t kind, std::function<void(const Event&)> handler) {
    flush();
    const unsigned id = next_id_++;
    lists_[kind].push_back({id, std::move(handler)});
    changed();
    return {this, id};
}

Subscription EventStream::subscribe_batches(std::function<void(std::span<const TimedTransaction>)> handler) {
    flush();
    const unsigned id = next_id_++;
    batched_.push_back({id, std::move(handler)});
    changed();
    return {this, id};
}

// During a delivery the entry is only emptied (the list is being walked) and
// dropped once the delivery is over.
void EventStream::remove(unsigned id) {
    flush();
    each_list([&](auto& list) {
        if (delivering_ > 0) {
            for (auto& e : list)
                if (e.id == id) e.handler = nullptr;
            emptied_ = true;
        } else {
            list.remove_if([id](const auto& e) { return e.id == id; });
        }
    });
    if (delivering_ == 0) changed();
}

// Nothing waits in the batch while an event is delivered: the bus is sealed.
void EventStream::deliver(std::size_t kind, const Event& event) {
    flush();
    {
        const hardware::Bus::Seal seal(bus_);
        const Counted delivering(delivering_);
        for (const EventEntry& e : lists_[kind])
            if (e.handler) e.handler(event);
    }
    sweep();
}

// The batch is set aside first: a subscriber that subscribes or ends a subscription while it
// is served asks for a flush of what is then an empty batch.
void EventStream::deliver_batch() {
    sending_.clear();
    sending_.swap(batch_);
    {
        const hardware::Bus::Seal seal(bus_);
        const Counted delivering(delivering_);
        for (const BatchEntry& e : batched_)
            if (e.handler) e.handler(sending_);
    }
    sweep();
}

// While someone watches the bus an event comes with every few port accesses: the lists are
// swept only when an entry was emptied.
void EventStream::sweep() {
    if (delivering_ > 0 || !emptied_) return;
    emptied_ = false;
    std::size_t dropped = 0;
    each_list([&](auto& list) { dropped += list.remove_if([](const auto& e) { return !e.handler; }); });
    if (dropped > 0) changed();
}

}  // namespace machine
