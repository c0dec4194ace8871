// Jet SQL to SQLite: a tokenizer and a rewrite over whole tokens.
#include "platform/db/jet_sql.h"

#include <qzv/qzv.h>

#include <vector>

#include "platform/db/names.h"

namespace qzv::db {

namespace {

enum class TokenKind {
  kSpace,
  kWord,  // keyword or bare name
  kNumber,
  kSingleQuoted,  // 'text' (same in both dialects)
  kDoubleQuoted,  // "text": a literal in Jet
  kBracketed,     // [name]
  kBackquoted,    // `name`
  kComment,
  kOther,  // punctuation and operators, one character each
};

struct Token {
  TokenKind kind;
  std::string_view text;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IsWordPart(char c) { return IsWordStart(c) || IsDigit(c) || c == '$'; }

[[noreturn]] void Unclosed(const char* what, std::string_view sql) {
  throw Error(std::string(what) + " is not closed in statement \"" + std::string(sql) + "\"");
}

// The end of a quoted token that starts at `begin` with `quote`; a doubled quote inside stands
// for one quote and does not close it.
std::size_t QuotedEnd(std::string_view sql, std::size_t begin, char quote, const char* what) {
  std::size_t i = begin + 1;
  while (true) {
    if (i >= sql.size()) Unclosed(what, sql);
    if (sql[i] == quote) {
      if (i + 1 < sql.size() && sql[i + 1] == quote) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
}

std::vector<Token> Tokenize(std::string_view sql) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < sql.size()) {
    const std::size_t begin = i;
    const char c = sql[i];
    TokenKind kind = TokenKind::kOther;
    if (IsSpace(c)) {
      while (i < sql.size() && IsSpace(sql[i])) ++i;
      kind = TokenKind::kSpace;
    } else if (c == '\'') {
      i = QuotedEnd(sql, i, '\'', "A text literal");
      kind = TokenKind::kSingleQuoted;
    } else if (c == '"') {
      i = QuotedEnd(sql, i, '"', "A text literal");
      kind = TokenKind::kDoubleQuoted;
    } else if (c == '`') {
      i = QuotedEnd(sql, i, '`', "A quoted name");
      kind = TokenKind::kBackquoted;
    } else if (c == '[') {
      const std::size_t close = sql.find(']', i + 1);
      if (close == std::string_view::npos) Unclosed("A bracketed name", sql);
      i = close + 1;
      kind = TokenKind::kBracketed;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
      kind = TokenKind::kComment;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t close = sql.find("*/", i + 2);
      if (close == std::string_view::npos) Unclosed("A comment", sql);
      i = close + 2;
      kind = TokenKind::kComment;
    } else if (IsWordStart(c)) {
      while (i < sql.size() && IsWordPart(sql[i])) ++i;
      kind = TokenKind::kWord;
    } else if (IsDigit(c) || (c == '.' && i + 1 < sql.size() && IsDigit(sql[i + 1]))) {
      while (i < sql.size() && (IsDigit(sql[i]) || sql[i] == '.')) ++i;
      if (i < sql.size() && (sql[i] == 'e' || sql[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < sql.size() && (sql[j] == '+' || sql[j] == '-')) ++j;
        if (j < sql.size() && IsDigit(sql[j])) {
          i = j;
          while (i < sql.size() && IsDigit(sql[i])) ++i;
        }
      }
      kind = TokenKind::kNumber;
    } else {
      ++i;
    }
    tokens.push_back({kind, sql.substr(begin, i - begin)});
  }
  return tokens;
}

// The index of the next token after `i` that is neither blank nor comment, or tokens.size().
std::size_t NextSignificant(const std::vector<Token>& tokens, std::size_t i) {
  for (++i; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::kSpace && tokens[i].kind != TokenKind::kComment) return i;
  }
  return tokens.size();
}

// Writes the body of a quoted token (without its quotes, with `quote` doubled inside) between
// `outQuote`s, each `outQuote` inside doubled.
void Requote(std::string& out, std::string_view body, char quote, char outQuote) {
  out += outQuote;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == quote && i + 1 < body.size() && body[i + 1] == quote) ++i;
    if (c == outQuote) out += outQuote;
    out += c;
  }
  out += outQuote;
}

bool IsWord(const Token& token, std::string_view word) {
  return token.kind == TokenKind::kWord && EqualsIgnoringCase(token.text, word);
}

// Where a term of an ORDER BY ends, and the name that is the whole term, if it is one.
struct OrderTermEnd {
  bool ends = false;
  std::string_view name;  // empty when the term is more than one name
};

std::string_view NameOf(const Token& token) {
  if (token.kind == TokenKind::kWord) return token.text;
  if (token.kind == TokenKind::kBracketed) return token.text.substr(1, token.text.size() - 2);
  return {};
}

// Marks where the terms of every ORDER BY end (before an ASC or DESC of their own), so that a
// collation can be written there: the index of the token before which it goes.
std::vector<OrderTermEnd> OrderTermEnds(const std::vector<Token>& tokens) {
  std::vector<OrderTermEnd> ends(tokens.size() + 1);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!IsWord(tokens[i], "ORDER")) continue;
    const std::size_t by = NextSignificant(tokens, i);
    if (by >= tokens.size() || !IsWord(tokens[by], "BY")) continue;
    int depth = 0;
    std::size_t last = tokens.size();      // the term's last significant token so far
    std::size_t previous = tokens.size();  // the one before it
    int count = 0;                         // the term's significant tokens so far
    bool collated = false;
    auto endTerm = [&] {
      if (last == tokens.size() || collated) return;
      const bool direction = IsWord(tokens[last], "ASC") || IsWord(tokens[last], "DESC");
      const std::size_t end = !direction ? last : previous;
      if (end == tokens.size()) return;
      ends[end + 1].ends = true;
      if (count == (direction ? 2 : 1)) ends[end + 1].name = NameOf(tokens[end]);
    };
    for (std::size_t j = NextSignificant(tokens, by); j < tokens.size();
         j = NextSignificant(tokens, j)) {
      const Token& token = tokens[j];
      if (token.text == "(") {
        ++depth;
      } else if (token.text == ")") {
        if (depth == 0) break;
        --depth;
      } else if (depth == 0 && (token.text == ";" || IsWord(token, "LIMIT") ||
                                IsWord(token, "OFFSET") || IsWord(token, "UNION"))) {
        break;
      } else if (depth == 0 && token.text == ",") {
        endTerm();
        last = previous = tokens.size();
        count = 0;
        collated = false;
        continue;
      }
      collated = collated || IsWord(token, "COLLATE");
      previous = last;
      last = j;
      ++count;
    }
    endTerm();
  }
  return ends;
}

}  // namespace

std::string TranslateJetSql(std::string_view jet,
                            const std::function<bool(std::string_view)>& numberColumn) {
  const std::vector<Token> tokens = Tokenize(jet);
  // Jet orders texts without regard to case; SQLite's NOCASE folds the ASCII letters, which are
  // the only ones with case in the project's texts. It changes nothing for numbers, so a column
  // that holds numbers only is ordered as it is (and an index on it can give the order).
  const std::vector<OrderTermEnd> orderTermEnds = OrderTermEnds(tokens);
  std::size_t orders = 0;
  for (const Token& token : tokens) orders += IsWord(token, "ORDER") ? 1 : 0;
  auto collate = [&](std::size_t i) {
    const OrderTermEnd& end = orderTermEnds[i];
    if (!end.ends) return false;
    return end.name.empty() || orders != 1 || !numberColumn || !numberColumn(end.name);
  };
  std::string out;
  out.reserve(jet.size() + 8);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (collate(i)) out += " COLLATE NOCASE";
    const Token& token = tokens[i];
    switch (token.kind) {
      case TokenKind::kDoubleQuoted:
        Requote(out, token.text.substr(1, token.text.size() - 2), '"', '\'');
        break;
      case TokenKind::kBracketed:
        // Brackets have no escape inside; a '"' in the name is doubled for SQLite.
        Requote(out, token.text.substr(1, token.text.size() - 2), ']', '"');
        break;
      case TokenKind::kWord:
        out += token.text;
        if (EqualsIgnoringCase(token.text, "DELETE")) {
          const std::size_t star = NextSignificant(tokens, i);
          if (star < tokens.size() && tokens[star].text == "*") {
            const std::size_t from = NextSignificant(tokens, star);
            if (from < tokens.size() && tokens[from].kind == TokenKind::kWord &&
                EqualsIgnoringCase(tokens[from].text, "FROM")) {
              // Keep the blank after DELETE (or write one: "delete*from"), drop the star and
              // what follows it up to FROM.
              if (star == i + 1) out += ' ';
              for (std::size_t j = i + 1; j < star; ++j) out += tokens[j].text;
              i = from - 1;
            }
          }
        }
        break;
      default:
        out += token.text;
        break;
    }
  }
  if (collate(tokens.size())) out += " COLLATE NOCASE";
  return out;
}

}  // namespace qzv::db
