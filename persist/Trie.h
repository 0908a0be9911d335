#pragma once

#include <cstdint>
#include <utility>

namespace persist {

// A binary digital trie keyed by 32-bit values. The first key becomes the
// root; a new key descends, at depth d, to child (bit d of the key), lowest
// bit first, and takes the first empty slot. Lookups walk the same path.
// The shape (and with it the pre-order walk) depends on insertion order.
template <class T>
class Trie {
public:
    struct Node {
        std::uint32_t myKey;
        T myItem;
        Node* myChild[2] = {nullptr, nullptr};
        Node(std::uint32_t key, T item) : myKey(key), myItem(std::move(item)) {}
    };

    Trie() = default;
    ~Trie() { clear(); }
    Trie(const Trie&) = delete;
    Trie& operator=(const Trie&) = delete;

    T* find(std::uint32_t key) const {
        Node* n = myRoot;
        for (int depth = 0; n != nullptr; ++depth) {
            if (n->myKey == key) {
                return &n->myItem;
            }
            n = n->myChild[(key >> (depth & 31)) & 1u];
        }
        return nullptr;
    }

    // Inserts a key that is not present; returns its item.
    T& insert(std::uint32_t key, T item) {
        Node** slot = &myRoot;
        for (int depth = 0; *slot != nullptr; ++depth) {
            slot = &(*slot)->myChild[(key >> (depth & 31)) & 1u];
        }
        *slot = new Node(key, std::move(item));
        ++myCount;
        return (*slot)->myItem;
    }

    // Removes key; its item is handed to dispose first. Another node's key
    // and item may move up into the freed place, so only pointers to items
    // held through an indirection survive.
    template <class Dispose>
    bool erase(std::uint32_t key, Dispose dispose) {
        Node** slot = &myRoot;
        for (int depth = 0; *slot != nullptr && (*slot)->myKey != key; ++depth) {
            slot = &(*slot)->myChild[(key >> (depth & 31)) & 1u];
        }
        if (*slot == nullptr) {
            return false;
        }
        Node* victim = *slot;
        dispose(victim->myItem);
        // Any leaf below the node shares its path, so it can take its place.
        Node** leaf = slot;
        while ((*leaf)->myChild[0] != nullptr || (*leaf)->myChild[1] != nullptr) {
            leaf = &(*leaf)->myChild[(*leaf)->myChild[0] != nullptr ? 0 : 1];
        }
        if (*leaf != victim) {
            victim->myKey = (*leaf)->myKey;
            victim->myItem = std::move((*leaf)->myItem);
        }
        delete *leaf;
        *leaf = nullptr;
        --myCount;
        return true;
    }

    // Visits every node in pre-order: a node, its child-0 subtree, its
    // child-1 subtree.
    template <class Visit>
    void preOrder(Visit&& visit) const {
        _preOrder(myRoot, visit);
    }

    template <class Dispose>
    void clear(Dispose dispose) {
        _clear(myRoot, dispose);
        myRoot = nullptr;
        myCount = 0;
    }
    void clear() {
        clear([](T&) {});
    }

    std::uint32_t count() const { return myCount; }

private:
    template <class Visit>
    static void _preOrder(Node* n, Visit& visit) {
        // Iterative: a trie of 32-bit keys is at most 33 levels deep, but the
        // explicit stack keeps the cost flat either way.
        Node* stack[40];
        int top = 0;
        if (n != nullptr) {
            stack[top++] = n;
        }
        while (top > 0) {
            Node* cur = stack[--top];
            visit(cur->myKey, cur->myItem);
            if (cur->myChild[1] != nullptr) {
                stack[top++] = cur->myChild[1];
            }
            if (cur->myChild[0] != nullptr) {
                stack[top++] = cur->myChild[0];
            }
        }
    }

    template <class Dispose>
    static void _clear(Node* n, Dispose& dispose) {
        if (n == nullptr) {
            return;
        }
        _clear(n->myChild[0], dispose);
        _clear(n->myChild[1], dispose);
        dispose(n->myItem);
        delete n;
    }

    Node* myRoot = nullptr;
    std::uint32_t myCount = 0;
};

}  // namespace persist
