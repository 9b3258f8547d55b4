#pragma once
// The components of one kind that are enabled now, in the order they were enabled: a level's
// backdrop or music is shown while its component is enabled and the latest one wins, whatever
// order levels are loaded, reloaded and removed in.
#include <algorithm>
#include <vector>

namespace slime {

template <class T>
class LatestEnabled {
public:
    static void add(T* c) {
        remove(c);
        list().push_back(c);
    }
    static void remove(T* c) {
        auto& l = list();
        l.erase(std::remove(l.begin(), l.end(), c), l.end());
    }
    // The most recently enabled one that `wanted` accepts, or null.
    template <class Pred>
    static T* latest(Pred wanted) {
        auto& l = list();
        for (auto it = l.rbegin(); it != l.rend(); ++it)
            if (wanted(**it)) return *it;
        return nullptr;
    }

private:
    static std::vector<T*>& list() {
        static std::vector<T*> l;
        return l;
    }
};

}  // namespace slime
