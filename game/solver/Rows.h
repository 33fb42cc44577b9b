// A growing array of fixed-width rows kept in chunks: it never moves what it holds, so growing
// copies nothing and leaves no second copy alive, and it holds at most one chunk it does not
// use. The searches keep a row per position met, millions of them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace dockyard::solver {

template <class T>
class Rows {
public:
    explicit Rows(std::size_t width = 1) : width_(width == 0 ? 1 : width) {}

    std::size_t Size() const { return size_; }
    std::size_t Width() const { return width_; }
    T* operator[](std::size_t row) {
        return chunks_[row >> kChunkBits].get() + (row & kChunkMask) * width_;
    }
    const T* operator[](std::size_t row) const {
        return chunks_[row >> kChunkBits].get() + (row & kChunkMask) * width_;
    }

    // A new row of zeros at the end.
    T* Append() {
        if ((size_ & kChunkMask) == 0 && (size_ >> kChunkBits) == chunks_.size())
            chunks_.push_back(std::make_unique<T[]>(kChunkRows * width_));
        return (*this)[size_++];
    }
    void Clear() {
        chunks_.clear();
        chunks_.shrink_to_fit();
        size_ = 0;
    }

    std::size_t Bytes() const {
        return chunks_.size() * kChunkRows * width_ * sizeof(T) +
               chunks_.capacity() * sizeof(chunks_[0]);
    }

private:
    static constexpr std::size_t kChunkBits = 13;
    static constexpr std::size_t kChunkRows = std::size_t(1) << kChunkBits;
    static constexpr std::size_t kChunkMask = kChunkRows - 1;

    std::size_t width_;
    std::size_t size_ = 0;
    std::vector<std::unique_ptr<T[]>> chunks_;
};

}  // namespace dockyard::solver
