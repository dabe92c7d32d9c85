/* A zeroed array of a call's own use that holds up to N elements in place and takes the heap
 * only beyond: the writers of small shapes (a point, a short line) allocate nothing for their
 * coordinates. Nothing here throws; C++ only. */
#ifndef STGEOM_TQ_HELD_H
#define STGEOM_TQ_HELD_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

template <class T, std::size_t N>
class TqHeldArray {
 public:
  TqHeldArray() = default;
  TqHeldArray(const TqHeldArray &) = delete;
  TqHeldArray &operator=(const TqHeldArray &) = delete;

  /* Room for n zeroed elements (at least one); false when the heap cannot give it. */
  bool Reset(int64_t n) {
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 1;
    heap_.reset();
    if (count > N) {
      heap_.reset(static_cast<T *>(std::calloc(count, sizeof(T))));
      if (!heap_) return false;
      data_ = heap_.get();
    } else {
      for (std::size_t i = 0; i < count; ++i) held_[i] = T{};
      data_ = held_;
    }
    size_ = count;
    return true;
  }
  T &operator[](std::size_t i) { return data_[i]; }
  const T &operator[](std::size_t i) const { return data_[i]; }
  T *data() { return data_; }
  const T *data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  T held_[N];
  std::unique_ptr<T, decltype(&std::free)> heap_{nullptr, &std::free};
  T *data_ = held_;
  std::size_t size_ = 0;
};

#endif
