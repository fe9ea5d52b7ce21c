#pragma once
#include <cstddef>
#include <vector>

namespace ls {

// A list of records, each on it at most once. Whether a record is on it is kept in the record itself, in
// a Mark that only the list reads and writes, so the mark and the list cannot disagree.
template <class T>
class UniqueList {
public:
    class Mark {
    public:
        bool on() const { return on_; }

    private:
        friend class UniqueList;
        bool on_ = false;
    };

    explicit UniqueList(Mark T::*mark) : mark_(mark) {}
    UniqueList(const UniqueList&) = delete;
    UniqueList& operator=(const UniqueList&) = delete;

    bool Contains(const T* x) const { return (x->*mark_).on_; }
    void Push(T* x) {
        Mark& m = x->*mark_;
        if (m.on_) return;
        m.on_ = true;
        items_.push_back(x);
    }
    void Erase(T* x) {
        Mark& m = x->*mark_;
        if (!m.on_) return;
        m.on_ = false;
        std::erase(items_, x);
    }
    template <class Pred>
    void EraseIf(Pred pred) {
        std::erase_if(items_, [&](T* x) {
            if (!pred(x)) return false;
            (x->*mark_).on_ = false;
            return true;
        });
    }
    // Hands every record to `f`, each taken off the list first so `f` may put it back; records put on
    // while this runs are handed out too.
    template <class F>
    void Drain(F f) {
        for (size_t i = 0; i < items_.size(); ++i) {
            T* x = items_[i];
            (x->*mark_).on_ = false;
            f(x);
        }
        items_.clear();
    }
    // Empties the list and returns what was on it; records put on afterwards wait for the next time.
    std::vector<T*> TakeAll() {
        std::vector<T*> out;
        out.swap(items_);
        for (T* x : out) (x->*mark_).on_ = false;
        return out;
    }

    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    Mark T::*mark_;
    std::vector<T*> items_;
};

}  // namespace ls
