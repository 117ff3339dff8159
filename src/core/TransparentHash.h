#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace vrh {

// A string hash that lets unordered containers keyed by std::basic_string be searched with a
// string view, so that a lookup builds no key (with std::equal_to<> as the key equality).
template <typename Char>
struct TransparentHash {
  using is_transparent = void;

  size_t operator()(std::basic_string_view<Char> text) const {
    return std::hash<std::basic_string_view<Char>>{}(text);
  }
};

}  // namespace vrh
