// Long work of one window or one walk (a search, an index build, a mirror
// run), which lets window events run at its fixed points: a click handled
// there may cancel it, start another run nested inside it, or close the
// window. Each run holds a ticket and asks it at every point whether it is
// still on.
#pragma once
#include <memory>

namespace platform {

class Runs {
    struct State {
        unsigned latest = 0;        // the number of the run started last
        unsigned cancelledUpTo = 0; // runs up to this number are over
        bool latestEnded = false;
    };

  public:
    class Ticket {
      public:
        Ticket(Ticket&&) = default;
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

      private:
        friend class Runs;
        Ticket(std::shared_ptr<State> state, unsigned id, std::shared_ptr<const void> keepAlive)
            : state_(std::move(state)), id_(id), keepAlive_(std::move(keepAlive)) {}

        std::shared_ptr<State> state_;
        unsigned id_;
        // What the run needs alive until it returns (its window, its walk).
        std::shared_ptr<const void> keepAlive_;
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
    // Every run started so far is over at its next point.
    void CancelAll() { state_->cancelledUpTo = state_->latest; }
    // The run started last is under way: neither cancelled nor ended.
    bool Running() const { return state_->latest > state_->cancelledUpTo && !state_->latestEnded; }

  private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace platform
