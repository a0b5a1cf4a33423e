/*
 * Exercises LinkList, a list of byte records with one cursor shared by every call. AddAfter copies
 * a record in after the cursor and moves onto it. Head, Next and Current copy the record under the
 * cursor, and Find looks records up by their leading bytes. The underscored calls work under a
 * lock the caller takes with _LockList. Add, Read and All wrap these calls for text records, and
 * tests place the cursor with Head and Next before inserting, deleting or searching.
 */
#include "runtime/LinkList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records hold text with its terminating zero, as the settings reader stores lines.
void Add(LinkList& list, const char* text) {
  // The length includes the zero, so each stored record reads back as a complete C string.
  ASSERT_EQ(LL_OK, list.AddAfter(text, std::strlen(text) + 1));
}

// Calls any of the cursor readers through a member pointer, since they share one (buffer, size,
// copied) signature. On a non-OK answer the buffer is ignored and an empty string is returned.
std::string Read(int (LinkList::*op)(void*, std::uint32_t, std::uint32_t*), LinkList& list,
                 int expected = LL_OK) {
  char buffer[64] = "";
  std::uint32_t copied = 0;
  EXPECT_EQ(expected, (list.*op)(buffer, sizeof buffer, &copied));
  return expected == LL_OK ? std::string(buffer) : std::string();
}

// Walks from Head until Next stops answering LL_OK, leaving the cursor on the last record; nullptr
// shows the copied count is optional.
std::vector<std::string> All(LinkList& list) {
  std::vector<std::string> all;
  char buffer[64];
  for (int rc = list.Head(buffer, sizeof buffer, nullptr); rc == LL_OK;
       rc = list.Next(buffer, sizeof buffer, nullptr)) {
    all.emplace_back(buffer);
  }
  return all;
}

// With no records, every reader and _DeleteRec answer LL_NO_RECORD.
TEST(LinkList, EmptyListHasNoRecord) {
  LinkList list;
  Read(&LinkList::Head, list, LL_NO_RECORD);
  Read(&LinkList::Next, list, LL_NO_RECORD);
  Read(&LinkList::Current, list, LL_NO_RECORD);
  EXPECT_EQ(LL_NO_RECORD, list._DeleteRec());
}

// Next past the last record fails but leaves the cursor in place, so Current still returns c.
TEST(LinkList, NextOnTheLastRecordKeepsTheCursor) {
  LinkList list;
  Add(list, "a");
  Add(list, "b");
  Add(list, "c");
  EXPECT_EQ("c", Read(&LinkList::Current, list));
  EXPECT_EQ("a", Read(&LinkList::Head, list));
  EXPECT_EQ("b", Read(&LinkList::Next, list));
  EXPECT_EQ("c", Read(&LinkList::Next, list));
  Read(&LinkList::Next, list, LL_NO_RECORD);
  EXPECT_EQ("c", Read(&LinkList::Current, list));
}

// Head then Next put the cursor on b. x goes between b and c and becomes current, so Next from it
// reaches c.
TEST(LinkList, AddAfterInsertsAtTheCursor) {
  LinkList list;
  Add(list, "a");
  Add(list, "b");
  Add(list, "c");
  Read(&LinkList::Head, list);
  Read(&LinkList::Next, list);
  Add(list, "x");
  EXPECT_EQ("x", Read(&LinkList::Current, list));
  EXPECT_EQ("c", Read(&LinkList::Next, list));
  EXPECT_EQ((std::vector<std::string>{"a", "b", "x", "c"}), All(list));
  EXPECT_EQ(4u, list.Count());
}

// _DeleteRec and _Current need the lock held, taken here with kWaitForever. Deleting the last
// record moves the cursor back and deleting the first moves it forward. Deleting the only record
// leaves no current one, and the emptied list accepts new records afterwards.
TEST(LinkList, DeleteMovesTheCursorToTheNeighbour) {
  LinkList list;
  Add(list, "a");
  Add(list, "b");
  Add(list, "c");
  ASSERT_EQ(LL_OK, list._LockList(kWaitForever));
  EXPECT_EQ(LL_OK, list._DeleteRec());  // the last record: the cursor steps back to "b"
  char buffer[8];
  EXPECT_EQ(LL_OK, list._Current(buffer, sizeof buffer, nullptr));
  EXPECT_STREQ("b", buffer);
  list._UnlockList();

  Read(&LinkList::Head, list);
  ASSERT_EQ(LL_OK, list._LockList(kWaitForever));
  EXPECT_EQ(LL_OK, list._DeleteRec());  // the first record: the cursor moves on to "b"
  EXPECT_EQ(LL_OK, list._Current(buffer, sizeof buffer, nullptr));
  EXPECT_STREQ("b", buffer);
  EXPECT_EQ(LL_OK, list._DeleteRec());  // the only record: the list is empty
  EXPECT_EQ(LL_NO_RECORD, list._Current(buffer, sizeof buffer, nullptr));
  list._UnlockList();
  EXPECT_EQ(0u, list.Count());
  Read(&LinkList::Head, list, LL_NO_RECORD);
  Add(list, "again");
  EXPECT_EQ((std::vector<std::string>{"again"}), All(list));
}

// The size caps the copy and no terminator is added: 3 of the 7 bytes land and the rest keeps its
// dashes. With a null buffer nothing is copied and copied reports the full length, 7 for "abcdef"
// and its zero. A default-built LLRec holds no record.
TEST(LinkList, GetCopiesAtMostTheBuffer) {
  LinkList list;
  Add(list, "abcdef");
  char buffer[8] = "-------";
  std::uint32_t copied = 0;
  EXPECT_EQ(LL_OK, list.Current(buffer, 3, &copied));
  EXPECT_EQ(3u, copied);
  EXPECT_EQ(std::string("abc----"), std::string(buffer, 7));
  EXPECT_EQ(LL_OK, list.Current(nullptr, 3, &copied));
  EXPECT_EQ(7u, copied);  // without a buffer: the record's length

  LLRec empty;
  EXPECT_EQ(LL_NO_RECORD, empty.Get(buffer, sizeof buffer, &copied));
}

// A status record: a four-byte code followed by its text.
std::vector<unsigned char> StatusRecord(std::uint32_t code, const char* text) {
  std::vector<unsigned char> record(4 + std::strlen(text) + 1);
  // The code is copied in host byte order, the same order as the uint32_t key used for lookup, so
  // the two sets of four bytes compare equal.
  std::memcpy(record.data(), &code, 4);
  std::memcpy(record.data() + 4, text, std::strlen(text) + 1);
  return record;
}

// Find compares the 4 key bytes with each record's leading bytes. On a match it copies up to the
// capacity *length holds on entry and sets *length to the count: 14 for 404 with "Not Found" and
// its zero, or 6 when the capacity is 6, leaving byte 6 untouched. A miss answers LL_NOT_FOUND
// without moving the cursor.
TEST(LinkListFind, KeyedLookupByLeadingBytes) {
  LinkList list;
  for (auto [code, text] : {std::pair{200u, "OK"}, {404u, "Not Found"}, {500u, "Server Error"}}) {
    const auto record = StatusRecord(code, text);
    ASSERT_EQ(LL_OK, list.AddAfter(record.data(), record.size()));
  }
  Read(&LinkList::Head, list);

  const std::uint32_t key = 404;
  char buffer[64] = {};
  std::uint32_t length = sizeof buffer;
  ASSERT_EQ(LL_OK, list.Find(&key, 4, buffer, &length, 0));
  EXPECT_EQ(4u + 10u, length);
  EXPECT_STREQ("Not Found", buffer + 4);

  length = 6;  // the capacity on entry limits the copy
  std::memset(buffer, '-', sizeof buffer);
  ASSERT_EQ(LL_OK, list.Find(&key, 4, buffer, &length, 0));
  EXPECT_EQ(6u, length);
  EXPECT_EQ('o', buffer[5]);
  EXPECT_EQ('-', buffer[6]);

  const std::uint32_t missing = 301;
  EXPECT_EQ(LL_NOT_FOUND, list.Find(&missing, 4, buffer, &length, 0));
  std::uint32_t current = 0;
  ASSERT_EQ(LL_OK, list.Current(&current, 4, nullptr));
  EXPECT_EQ(200u, current);  // the cursor stayed on the first record
}

// A record matches when it is at least as long as the key and starts with the key's bytes. "ab"
// with length 3 includes the zero, so only the "ab" record fits. With length 2 both "abc" and "ab"
// fit, and the search from the head meets "abc" first, although the cursor sits on "ab".
TEST(LinkListFind, MembershipNeedsTheWholeKey) {
  LinkList list;
  Add(list, "");  // size 1: the empty text
  Add(list, "abc");
  Add(list, "ab");
  struct Case {
    const char* key;
    std::uint32_t length;
    int expected;
  } cases[] = {
      {"ab", 3, LL_OK},            // the whole line with its zero matches "ab" only
      {"abc", 4, LL_OK},
      {"abcd", 5, LL_NOT_FOUND},   // longer than every record
      {"", 1, LL_OK},              // the empty text
      {"ab", 2, LL_OK},            // a prefix of "abc"
      {"x", 2, LL_NOT_FOUND},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, list.Find(c.key, c.length, nullptr, nullptr, 0)) << c.key;
  }
  // Which record a prefix finds: the first in list order.
  char found[8];
  std::uint32_t length = sizeof found;
  ASSERT_EQ(LL_OK, list.Find("ab", 2, found, &length, 0));
  EXPECT_STREQ("abc", found);
}

TEST(LinkListFind, RewritesTheMatchInPlace) {
  // Fixed records of a 1,024-byte text and a flag; a whole new record with the flag set is the key.
  struct Choice {
    char text[1024];
    std::uint32_t chosen;
  };
  static_assert(sizeof(Choice) == 1028);
  LinkList list;
  for (const char* name : {"one", "two", "three"}) {
    Choice choice{};
    std::strcpy(choice.text, name);
    ASSERT_EQ(LL_OK, list.AddAfter(&choice, sizeof choice));
  }
  Read(&LinkList::Head, list);
  Read(&LinkList::Next, list);  // cursor on "two"

  Choice key{};
  std::strcpy(key.text, "three");
  key.chosen = 1;
  // The last argument makes Find write sizeof key bytes over the matched record. Only the text and
  // its zero, 6 bytes for "three", take part in matching, so the walk after shows just three's
  // flag set.
  ASSERT_EQ(LL_OK, list.Find(&key, std::strlen(key.text) + 1, nullptr, nullptr, sizeof key));

  std::vector<std::pair<std::string, std::uint32_t>> records;
  Choice read{};
  for (int rc = list.Head(&read, sizeof read, nullptr); rc == LL_OK;
       rc = list.Next(&read, sizeof read, nullptr)) {
    records.emplace_back(read.text, read.chosen);
  }
  EXPECT_EQ((std::vector<std::pair<std::string, std::uint32_t>>{{"one", 0}, {"two", 0}, {"three", 1}}),
            records);
}

// Find searches from the head yet leaves the cursor where it was, after a hit and after a miss.
TEST(LinkListFind, NeverMovesTheCursor) {
  LinkList list;
  Add(list, "a");
  Add(list, "b");
  Add(list, "c");
  Read(&LinkList::Head, list);
  Read(&LinkList::Next, list);
  EXPECT_EQ(LL_OK, list.Find("c", 2, nullptr, nullptr, 0));
  EXPECT_EQ("b", Read(&LinkList::Current, list));
  EXPECT_EQ(LL_NOT_FOUND, list.Find("z", 2, nullptr, nullptr, 0));
  EXPECT_EQ("b", Read(&LinkList::Current, list));
}

// Two threads each add 2,000 one-byte records with no outside lock. Both the count and a full walk
// must reach 4,000, so no insert is lost or left unlinked.
TEST(LinkList, ConcurrentAddsAreAllLinked) {
  LinkList list;
  auto adder = [&list](char letter) {
    for (int i = 0; i < 2000; ++i) list.AddAfter(&letter, 1);
  };
  std::thread a(adder, 'a'), b(adder, 'b');
  a.join();
  b.join();
  EXPECT_EQ(4000u, list.Count());
  std::size_t walked = 0;
  char byte;
  for (int rc = list.Head(&byte, 1, nullptr); rc == LL_OK; rc = list.Next(&byte, 1, nullptr)) ++walked;
  EXPECT_EQ(4000u, walked);
}

}  // namespace
