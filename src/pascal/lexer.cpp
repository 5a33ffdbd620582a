/*
 * Turns script source into tokens on demand, one per call to Next. Next skips blanks and comments,
 * records where the token begins, resets the caller's token, then lets the first character choose
 * the path: words go through KeywordKind, numbers through ScanNumber, quoted or # text through
 * ScanString, and the rest is matched as symbols. The scanners share one cursor, pos_, and leave
 * it just past what they consumed. Identifier text is a view into the source, so the source must
 * outlive the tokens.
 */
#include "pascal/lexer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "pascal/real_text.h"

namespace zkv::pascal {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Valid only for characters IsHex accepts: 'F' folds to 'f', giving 5 + 10 = 15.
int HexValue(char c) { return IsDigit(c) ? c - '0' : Lower(c) - 'a' + 10; }

struct TKeyword {
  std::string_view word;
  TTokenKind kind;
};

// The count must match the entries, since a spare element would have an empty word and KeywordKind
// reads word[0] from each. Words must be lower case, because that letter minus 'a' is the bucket
// index.
constexpr std::array<TKeyword, 37> kKeywords{{
    {"and", TTokenKind::KwAnd},         {"array", TTokenKind::KwArray},
    {"begin", TTokenKind::KwBegin},     {"case", TTokenKind::KwCase},
    {"const", TTokenKind::KwConst},     {"div", TTokenKind::KwDiv},
    {"do", TTokenKind::KwDo},           {"downto", TTokenKind::KwDownto},
    {"else", TTokenKind::KwElse},       {"end", TTokenKind::KwEnd},
    {"except", TTokenKind::KwExcept},   {"finally", TTokenKind::KwFinally},
    {"for", TTokenKind::KwFor},         {"function", TTokenKind::KwFunction},
    {"if", TTokenKind::KwIf},           {"in", TTokenKind::KwIn},
    {"mod", TTokenKind::KwMod},         {"not", TTokenKind::KwNot},
    {"of", TTokenKind::KwOf},           {"or", TTokenKind::KwOr},
    {"procedure", TTokenKind::KwProcedure}, {"program", TTokenKind::KwProgram},
    {"record", TTokenKind::KwRecord},   {"repeat", TTokenKind::KwRepeat},
    {"set", TTokenKind::KwSet},         {"shl", TTokenKind::KwShl},
    {"shr", TTokenKind::KwShr},         {"then", TTokenKind::KwThen},
    {"to", TTokenKind::KwTo},           {"try", TTokenKind::KwTry},
    {"type", TTokenKind::KwType},       {"until", TTokenKind::KwUntil},
    {"uses", TTokenKind::KwUses},       {"var", TTokenKind::KwVar},
    {"while", TTokenKind::KwWhile},     {"with", TTokenKind::KwWith},
    {"xor", TTokenKind::KwXor},
}};

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Folds case the way SameName does, so two spellings that SameName treats as equal get the same
// hash. The cast to unsigned char keeps bytes above 127 from sign-extending into the upper bits.
std::size_t TNameHash::operator()(std::string_view name) const {
  std::size_t h = 14695981039346656037ull;
  for (const char c : name) h = (h ^ static_cast<unsigned char>(Lower(c))) * 1099511628211ull;
  return h;
}

TTokenKind TLexer::KeywordKind(std::string_view word) {
  // Keywords bucketed by first letter: a lookup compares two or three words.
  static const std::array<std::vector<TKeyword>, 26> kBuckets = [] {
    std::array<std::vector<TKeyword>, 26> b;
    for (const TKeyword& k : kKeywords) b[static_cast<std::size_t>(k.word[0] - 'a')].push_back(k);
    return b;
  }();
  // The shortest keywords have two letters and the longest, procedure, has nine; a longer keyword
  // would need this bound raised.
  if (word.size() < 2 || word.size() > 9) return TTokenKind::Identifier;
  const char first = Lower(word[0]);
  // An identifier may start with an underscore, which has no bucket and would index outside the
  // array.
  if (first < 'a' || first > 'z') return TTokenKind::Identifier;
  for (const TKeyword& k : kBuckets[static_cast<std::size_t>(first - 'a')]) {
    if (SameName(k.word, word)) return k.kind;
  }
  return TTokenKind::Identifier;
}

// Any step that may pass a newline has to come through here, because Here() derives the column
// from lineStart_. Only '\n' starts a row, so "\r\n" counts once.
void TLexer::Advance() {
  if (src_[pos_] == '\n') {
    ++row_;
    lineStart_ = pos_ + 1;
  }
  ++pos_;
}

void TLexer::SkipBlanksAndComments() {
  while (pos_ < src_.size()) {
    const char c = src_[pos_];
    if (c == ' ') {  // by far the most common: no line to count
      ++pos_;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\0') {
      Advance();
    } else if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '/') {
      // The host joins lines before compiling, so a line comment often runs
      // to the end of the whole script.
      while (pos_ < src_.size() && src_[pos_] != '\n' && src_[pos_] != '\r') Advance();
    } else if (c == '{') {
      // Taken before the scan so that an unclosed comment is reported at its opening brace, not at
      // the end of the source. Braces do not nest: the first '}' closes.
      const TSourcePos at = Here();
      while (pos_ < src_.size() && src_[pos_] != '}') Advance();
      if (pos_ >= src_.size()) throw TCompileError(at, std::string(msg::kCommentError));
      Advance();
    } else if (c == '(' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '*') {
      const TSourcePos at = Here();
      // Both opening characters are passed before the search starts, so the star in "(*)" cannot
      // also serve as the closing one.
      Advance();
      Advance();
      while (pos_ + 1 < src_.size() && !(src_[pos_] == '*' && src_[pos_ + 1] == ')')) Advance();
      if (pos_ + 1 >= src_.size()) throw TCompileError(at, std::string(msg::kCommentError));
      Advance();
      Advance();
    } else {
      return;
    }
  }
}

void TLexer::Next(TToken& tok) {
  SkipBlanksAndComments();
  tok.kind = TTokenKind::EndOfFile;
  tok.pos = Here();
  tok.text = {};
  tok.str.clear();  // keeps its buffer for the next string literal
  tok.integer = 0;
  tok.real = 0;
  tok.fitsInt64 = true;
  if (pos_ >= src_.size()) return;
  const char c = src_[pos_];
  if (IsIdentStart(c)) {
    const std::size_t start = pos_;
    while (pos_ < src_.size() && IsIdentChar(src_[pos_])) ++pos_;
    tok.text = src_.substr(start, pos_ - start);
    tok.kind = KeywordKind(tok.text);
    return;
  }
  // A '$' with no hex digit after it is not a number; it drops to the switch and ends as a syntax
  // error.
  if (IsDigit(c) || (c == '$' && pos_ + 1 < src_.size() && IsHex(src_[pos_ + 1]))) return ScanNumber(tok);
  if (c == '\'' || c == '#') return ScanString(tok);

  const char n = pos_ + 1 < src_.size() ? src_[pos_ + 1] : '\0';
  auto two = [&](TTokenKind k) {
    pos_ += 2;
    tok.kind = k;
  };
  auto one = [&](TTokenKind k) {
    pos_ += 1;
    tok.kind = k;
  };
  switch (c) {
    case '+': return one(TTokenKind::Plus);
    case '-': return one(TTokenKind::Minus);
    case '*': return one(TTokenKind::Star);
    case '/': return one(TTokenKind::Slash);
    case '=': return one(TTokenKind::Equal);
    case '<':
      if (n == '>') return two(TTokenKind::NotEqual);
      if (n == '=') return two(TTokenKind::LessEqual);
      return one(TTokenKind::Less);
    case '>':
      if (n == '=') return two(TTokenKind::GreaterEqual);
      return one(TTokenKind::Greater);
    case ':':
      if (n == '=') return two(TTokenKind::Assign);
      return one(TTokenKind::Colon);
    case '(': return one(TTokenKind::LParen);
    case ')': return one(TTokenKind::RParen);
    case '[': return one(TTokenKind::LBracket);
    case ']': return one(TTokenKind::RBracket);
    case ',': return one(TTokenKind::Comma);
    case ';': return one(TTokenKind::Semicolon);
    case '.':
      if (n == '.') return two(TTokenKind::DotDot);
      return one(TTokenKind::Period);
    case '^': return one(TTokenKind::Caret);
    case '@': return one(TTokenKind::At);
    default: break;
  }
  throw TCompileError(tok.pos, std::string(msg::kSyntaxError));
}

void TLexer::ScanNumber(TToken& tok) {
  const TSourcePos at = tok.pos;
  tok.kind = TTokenKind::IntegerLit;
  if (src_[pos_] == '$') {
    ++pos_;
    std::uint64_t value = 0;
    bool overflow = false;
    while (pos_ < src_.size() && IsHex(src_[pos_])) {
      // Tested before the shift: a value above UINT64_MAX >> 4 has bits in its top four places
      // that would be lost. Leading zeros do not count, so sixteen significant digits fit and a
      // seventeenth overflows.
      if (value > (UINT64_MAX >> 4)) overflow = true;
      value = (value << 4) | static_cast<std::uint64_t>(HexValue(src_[pos_]));
      ++pos_;
    }
    if (overflow) throw TCompileError(at, std::string(msg::kInvalidNumber));
    // $FFFFFFFFFFFFFFFF is how Int64 -1 is usually written.
    tok.integer = static_cast<std::int64_t>(value);
    return;
  }
  const std::size_t start = pos_;
  while (pos_ < src_.size() && IsDigit(src_[pos_])) ++pos_;
  bool isReal = false;
  // The point belongs to the number only when a digit follows, so 1..5 yields 1, DotDot and 5.
  if (pos_ + 1 < src_.size() && src_[pos_] == '.' && IsDigit(src_[pos_ + 1])) {
    isReal = true;
    ++pos_;
    while (pos_ < src_.size() && IsDigit(src_[pos_])) ++pos_;
  }
  if (pos_ < src_.size() && (src_[pos_] == 'e' || src_[pos_] == 'E')) {
    // Looks ahead with p and moves pos_ only once a digit is found; in 2else the cursor stays on
    // the e and the next token is the keyword.
    std::size_t p = pos_ + 1;
    if (p < src_.size() && (src_[p] == '+' || src_[p] == '-')) ++p;
    if (p < src_.size() && IsDigit(src_[p])) {
      isReal = true;
      pos_ = p;
      while (pos_ < src_.size() && IsDigit(src_[pos_])) ++pos_;
    }
  }
  const std::string_view digits = src_.substr(start, pos_ - start);
  if (isReal) {
    tok.kind = TTokenKind::RealLit;
    if (!ParseRealText(digits, tok.real)) throw TCompileError(at, std::string(msg::kInvalidNumber));
    return;
  }
  // The sign is a separate token, so 9223372036854775807 is the largest literal kept as an
  // integer; one more takes the branch below.
  const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), tok.integer);
  if (res.ec == std::errc::result_out_of_range) {
    // Kept as a real so that a constant like 1e30-sized integer is still usable
    // where a real fits; the resolver rejects it where an integer is needed.
    tok.fitsInt64 = false;
    std::from_chars(digits.data(), digits.data() + digits.size(), tok.real);
    tok.kind = TTokenKind::RealLit;
  }
  return;
}

void TLexer::ScanString(TToken& tok) {
  const TSourcePos at = tok.pos;
  tok.kind = TTokenKind::StringLit;
  // Adjacent quoted and # pieces join into one token: 'a'#13'b' gives three characters. A blank
  // between them ends it.
  while (pos_ < src_.size()) {
    if (src_[pos_] == '\'') {
      ++pos_;
      for (;;) {
        // A literal may not cross a line end, which is also why pos_ can be stepped below without
        // Advance.
        if (pos_ >= src_.size() || src_[pos_] == '\n' || src_[pos_] == '\r') {
          throw TCompileError(at, std::string(msg::kStringError));
        }
        if (src_[pos_] == '\'') {
          // A doubled quote stands for one: 'It''s' decodes to It's.
          if (pos_ + 1 < src_.size() && src_[pos_ + 1] == '\'') {
            tok.str.push_back('\'');
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        tok.str.push_back(src_[pos_++]);
      }
    } else if (src_[pos_] == '#') {
      const TSourcePos charAt = Here();
      ++pos_;
      std::uint32_t code = 0;
      bool any = false;
      if (pos_ < src_.size() && src_[pos_] == '$') {
        ++pos_;
        while (pos_ < src_.size() && IsHex(src_[pos_])) {
          // Capped at 0x10000 so that a long run of digits cannot wrap round to a small code; once
          // capped, the value stays there and fails the 255 test.
          code = std::min<std::uint32_t>(code * 16 + static_cast<std::uint32_t>(HexValue(src_[pos_])), 0x10000);
          ++pos_;
          any = true;
        }
      } else {
        while (pos_ < src_.size() && IsDigit(src_[pos_])) {
          code = std::min<std::uint32_t>(code * 10 + static_cast<std::uint32_t>(src_[pos_] - '0'), 0x10000);
          ++pos_;
          any = true;
        }
      }
      if (!any || code > 255) throw TCompileError(charAt, std::string(msg::kCharError));
      tok.str.push_back(static_cast<char>(code));
    } else {
      break;
    }
  }
  return;
}

}  // namespace zkv::pascal
