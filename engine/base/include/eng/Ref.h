#pragma once
// Reference counting for everything that lives in the scene graph or is shared between nodes.
//
// Ownership rules:
//  - A new object starts with one reference, owned by whoever called `new`.
//  - `create` functions hand that reference to the autorelease pool, so the caller gets a borrowed
//    pointer that stays valid until the pool is drained at the end of the frame; keep it longer by
//    retaining it (a parent retains its children, a RefPtr member retains its target).
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace eng {

/// Base of every reference-counted engine object.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    /// Adds one owner.
    void retain();
    /// Drops one owner; the object deletes itself when the last one is gone.
    void release();
    /// Hands one reference to the autorelease pool, released when the pool drains this frame.
    Ref* autorelease();
    /// How many owners the object has now (the pool counts as one while it holds the object).
    unsigned getReferenceCount() const { return referenceCount; }

protected:
    Ref() = default;

private:
    unsigned referenceCount = 1;
};

/// The pool of objects waiting for their autoreleased reference to drop; drained once per frame.
class AutoreleasePool {
public:
    /// The one pool of the main thread.
    static AutoreleasePool& getInstance();
    /// Takes one reference of `object`, released at the next drain.
    void addObject(Ref* object);
    /// Releases every reference taken since the last drain.
    void drain();
    /// Whether `object` is waiting in the pool.
    bool contains(const Ref* object) const;
    /// Number of references waiting.
    std::size_t size() const { return objects.size(); }

private:
    std::vector<Ref*> objects;
};

/// Builds a `T` with `init(args...)` and autoreleases it; null when `init` refuses.
/// This is the body of every `create` function: set-up failure never leaves a half-made object.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// A retaining handle: holds one reference to its target for as long as it points there.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* target) : ptr(target) { if (ptr) ptr->retain(); }
    RefPtr(const RefPtr& other) : RefPtr(other.ptr) {}
    RefPtr(RefPtr&& other) noexcept : ptr(other.ptr) { other.ptr = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) { assign(other.ptr); return *this; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = ptr;
            ptr = other.ptr;
            other.ptr = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* target) { assign(target); return *this; }
    RefPtr& operator=(std::nullptr_t) { reset(); return *this; }

    /// Drops the reference and points nowhere.
    void reset() {
        T* old = ptr;
        ptr = nullptr;
        if (old) old->release();
    }
    T* get() const { return ptr; }
    T* operator->() const { return ptr; }
    T& operator*() const { return *ptr; }
    explicit operator bool() const { return ptr != nullptr; }
    operator T*() const { return ptr; }

private:
    void assign(T* target) {
        if (target == ptr) return;
        if (target) target->retain();
        T* old = ptr;
        ptr = target;
        if (old) old->release();
    }
    T* ptr = nullptr;
};

}  // namespace eng
