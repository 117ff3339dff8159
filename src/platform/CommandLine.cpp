/*
 * One left-to-right pass over the text: step looks at the character at m_pos and hands backslash
 * runs and double quotes to methods that advance m_pos themselves. m_word collects the current
 * word, and m_inWord marks that one has begun, so a word made only of a quoted part is still
 * pushed as an empty word.
 */
#include "platform/CommandLine.h"

namespace vrh {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

class Splitter {
 public:
  explicit Splitter(std::string_view text) : m_text(text) {}

  std::vector<std::string> run() {
    while (m_pos < m_text.size()) step();
    // Closes the last word, which no blank followed.
    endWord();
    return std::move(m_words);
  }

 private:
  void step() {
    const char c = m_text[m_pos];
    if (c == '\\') {
      backslashes();
    } else if (c == '"') {
      quote();
    } else if (IsBlank(c) && !m_quoted) {
      endWord();
      ++m_pos;
    } else {
      m_word += c;
      m_inWord = true;
      ++m_pos;
    }
  }

  void backslashes() {
    size_t count = 0;
    while (m_pos < m_text.size() && m_text[m_pos] == '\\') {
      ++count;
      ++m_pos;
    }
    m_inWord = true;
    if (m_pos < m_text.size() && m_text[m_pos] == '"') {
      // Example: three backslashes then a quote give one backslash and a literal quote; two give
      // one backslash and leave the quote for quote() to open or close a quoted part.
      m_word.append(count / 2, '\\');
      if (count % 2 == 1) {
        m_word += '"';
        ++m_pos;
      }
    } else {
      m_word.append(count, '\\');
    }
  }

  void quote() {
    m_inWord = true;
    if (m_quoted && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '"') {
      m_word += '"';
      m_pos += 2;
      return;
    }
    m_quoted = !m_quoted;
    ++m_pos;
  }

  void endWord() {
    if (!m_inWord) return;
    m_words.push_back(std::move(m_word));
    m_word.clear();
    m_inWord = false;
  }

  std::string_view m_text;
  size_t m_pos = 0;
  bool m_quoted = false;
  bool m_inWord = false;
  std::string m_word;
  std::vector<std::string> m_words;
};

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view text) {
  return Splitter(text).run();
}

}  // namespace vrh
