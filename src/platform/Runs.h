// Long work of one window or one walk (a search, an index build, a mirror
// run), which lets window events run at its fixed points: a click handled
// there may cancel it, start another run nested inside it, or close the
// window. Each run holds a ticket and asks it at every point whether it is
// still on.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class Runs {
    struct State {
        unsigned latest = 0;        // the number of the run started last
        unsigned cancelledUpTo = 0; // runs up to this number are over
        bool latestEnded = false;
        // What stops with a run (see Tie), by the tie's number: the run's
        // number and the stop.
        std::map<unsigned, std::pair<unsigned, std::function<void()>>> ties;
        unsigned lastTie = 0;

        void CancelUpTo(unsigned id) {
            if (id <= cancelledUpTo) return;
            cancelledUpTo = id;
            // Taken out first: a stop may cancel further runs, or untie.
            std::vector<std::function<void()>> stops;
            for (auto it = ties.begin(); it != ties.end();) {
                if (it->second.first > id) {
                    ++it;
                    continue;
                }
                stops.push_back(std::move(it->second.second));
                it = ties.erase(it);
            }
            for (const auto& stop : stops)
                stop();
        }
    };

  public:
    // Something that works for a run and must stop with it (a walk that keeps
    // a ticket of its own, a run of another object): while the tie is held,
    // a cancel of the run calls its stop once.
    class Tie {
      public:
        Tie() = default;
        Tie(Tie&& other) noexcept
            : state_(std::move(other.state_)), key_(std::exchange(other.key_, 0)) {}
        Tie& operator=(Tie&& other) noexcept {
            Untie();
            state_ = std::move(other.state_);
            key_ = std::exchange(other.key_, 0);
            return *this;
        }
        ~Tie() { Untie(); }

      private:
        friend class Runs;
        Tie(std::weak_ptr<State> state, unsigned key) : state_(std::move(state)), key_(key) {}
        void Untie() {
            if (const auto s = state_.lock(); s && key_) s->ties.erase(key_);
            key_ = 0;
        }
        std::weak_ptr<State> state_;
        unsigned key_ = 0;
    };

    class Ticket {
      public:
        Ticket(Ticket&&) noexcept = default;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        ~Ticket() { End(); }

        // Not cancelled: the run goes on.
        bool Current() const { return id_ > state_->cancelledUpTo; }
        // No run was started after this one (which may be cancelled all the same).
        bool Latest() const { return id_ == state_->latest; }
        // The run is done; Running() is false from now on, unless a later run
        // is under way.
        void End() {
            if (state_ && id_ == state_->latest) state_->latestEnded = true;
        }
        // Ties stop to this run: called when the run is cancelled (at once,
        // if it is already), never after the tie goes.
        [[nodiscard]] Tie Bind(std::function<void()> stop) const {
            if (!Current()) {
                stop();
                return Tie();
            }
            const unsigned key = ++state_->lastTie;
            state_->ties.emplace(key, std::make_pair(id_, std::move(stop)));
            return Tie(state_, key);
        }

      private:
        friend class Runs;
        Ticket(std::shared_ptr<State> state, unsigned id, std::shared_ptr<const void> keepAlive)
            : state_(std::move(state)), id_(id), keepAlive_(std::move(keepAlive)) {}

        std::shared_ptr<State> state_;
        unsigned id_;
        // What the run needs alive until it returns (its window, its walk).
        std::shared_ptr<const void> keepAlive_;
        Tie parent_; // a run started for another run is cancelled with it
    };

    // Where the runs stand: asked later, it tells whether another run was
    // started meanwhile (inside window events let run in between).
    class Mark {
      public:
        bool Latest() const { return id_ == state_->latest; }

      private:
        friend class Runs;
        Mark(std::shared_ptr<const State> state, unsigned id) : state_(std::move(state)), id_(id) {}
        std::shared_ptr<const State> state_;
        unsigned id_;
    };
    Mark Now() const { return Mark(state_, state_->latest); }

    // A new run; runs that are under way go on until they are cancelled.
    Ticket Start(std::shared_ptr<const void> keepAlive = nullptr) {
        state_->latestEnded = false;
        return Ticket(state_, ++state_->latest, std::move(keepAlive));
    }
    // A run for another run (the run's work in an object of its own): it is
    // cancelled with that run, or alone by a cancel here.
    Ticket Start(const Ticket& parent, std::shared_ptr<const void> keepAlive = nullptr) {
        Ticket ticket = Start(std::move(keepAlive));
        ticket.parent_ = parent.Bind([state = std::weak_ptr<State>(state_), id = ticket.id_] {
            if (const auto s = state.lock()) s->CancelUpTo(id);
        });
        return ticket;
    }
    // Every run started so far is over at its next point.
    void CancelAll() { state_->CancelUpTo(state_->latest); }
    // The run started last is under way: neither cancelled nor ended.
    bool Running() const { return state_->latest > state_->cancelledUpTo && !state_->latestEnded; }

  private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace platform
