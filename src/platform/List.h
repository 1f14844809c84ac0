#pragma once
// An ordered list whose indexed access checks the index and raises
// EListError "List index out of bounds (%d)" for an index that names no entry.

#include <cstddef>
#include <utility>
#include <vector>

#include "Exceptions.h"

namespace kalligon {

template <class T>
class TList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    bool Empty() const { return FItems.empty(); }

    T& Items(int index) {
        Check(index);
        return FItems[static_cast<std::size_t>(index)];
    }
    const T& Items(int index) const {
        Check(index);
        return FItems[static_cast<std::size_t>(index)];
    }
    T& operator[](int index) { return Items(index); }
    const T& operator[](int index) const { return Items(index); }

    void Add(T item) { FItems.push_back(std::move(item)); }
    // Room for `count` items in all, so that adding up to that many moves none.
    void Reserve(int count) { FItems.reserve(static_cast<std::size_t>(count > 0 ? count : 0)); }
    void Insert(int index, T item) {
        if (index != Count()) {
            Check(index);
        }
        FItems.insert(FItems.begin() + index, std::move(item));
    }
    void Delete(int index) {
        Check(index);
        FItems.erase(FItems.begin() + index);
    }
    void Clear() { FItems.clear(); }

    auto begin() { return FItems.begin(); }
    auto end() { return FItems.end(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    bool operator==(const TList&) const = default;

private:
    void Check(int index) const {
        if (index < 0 || index >= Count()) {
            throw EListError(index);
        }
    }

    std::vector<T> FItems;
};

}  // namespace kalligon
