#pragma once
// The enabled visual components of each kind, in the order they were enabled; what the renderer
// walks each frame. Components add themselves in OnEnable and leave in OnDisable.
#include <algorithm>
#include <vector>

namespace Engine {

template <class T>
class EnabledList {
public:
    static std::vector<T*>& Items() {
        static std::vector<T*> v;
        return v;
    }
    static void Add(T* c) { Items().push_back(c); }
    static void Remove(T* c) { std::erase(Items(), c); }
};

}  // namespace Engine
