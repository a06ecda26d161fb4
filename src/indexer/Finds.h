// The finds of an index build, kept in the order of a sorted list box (without
// regard to case, by the user's language rules).
#pragma once
#include "platform/CodePage.h"

#include <string>
#include <vector>

struct Find {
    std::string key; // the locale's sort key, ignoring case
    std::string text;
    int rank = 0; // of two finds of one path the lower rank is kept
};

Find MakeFind(std::string text, int rank = 0);
// The order of a sorted list box; ties broken so that the order is total and
// two texts of one path (equal when upper-cased) are neighbours.
class ListOrder {
  public:
    explicit ListOrder(const platform::CaseTable& cases) : cases_(cases) {}
    ListOrder(platform::CaseTable&&) = delete; // it keeps the reference
    bool operator()(const Find& a, const Find& b) const;

  private:
    const platform::CaseTable& cases_;
};
// Sorts by ListOrder and keeps one find per path (the one of lowest rank).
void SortUnique(std::vector<Find>& finds, const platform::CaseTable& cases);
// Both sorted and unique; the result is too.
std::vector<Find> MergeUnique(std::vector<Find> a, std::vector<Find> b,
                              const platform::CaseTable& cases);

// The finds so far: new ones wait until Flush sorts them into the rows, so
// that adding stays cheap however many there are.
class FindList {
  public:
    void Add(std::string text) { pending_.push_back(std::move(text)); }
    void Flush();
    void Clear();
    const std::vector<Find>& Rows() const { return rows_; }

  private:
    platform::CaseTable cases_;
    std::vector<std::string> pending_;
    std::vector<Find> rows_;
};
