// LINK_CHAIN: the links of the page on screen, in reading order, as the
// page drawing finds them and the viewer moves between them.
#include "help/help.h"
#include "tuix/tuix.h"

link_node *start_link = nullptr;
link_node *end_link = nullptr;

namespace {
constexpr int CHECK_LINK_NODE = 236;
constexpr int CHECK_LINK_TARGET = 237;
}  // namespace

link_node *create_link_node(const char *target, int row, int column, int width, int quick_key) {
  auto *node = static_cast<link_node *>(tuix_alloc(sizeof(link_node), HELP_LIBRARY, MISCHELP_MODULE, CHECK_LINK_NODE));
  node->target = tuix_strdup(target, HELP_LIBRARY, MISCHELP_MODULE, CHECK_LINK_TARGET);
  node->row = row;
  node->column = column;
  node->width = width;
  node->quick_key = quick_key;
  node->prev = end_link;
  node->next = nullptr;
  if (start_link == nullptr) start_link = node;
  if (end_link != nullptr) end_link->next = node;
  end_link = node;
  return node;
}

void destroy_link_chain(link_node *first) {
  while (first != nullptr) {
    link_node *next = first->next;
    tuix_free(first->target);
    tuix_free(first);
    first = next;
  }
}

link_node *position_link_node(int row, int column) {
  for (link_node *n = start_link; n != nullptr; n = n->next)
    if (n->row >= row && n->column >= column) return n;
  return nullptr;
}

link_node *find_link_node(int row, int column) {
  link_node *n = position_link_node(row, column);
  return n != nullptr && n->row == row && n->column == column ? n : nullptr;
}

link_node *find_link_node_below(int row, int column) {
  if (link_node *n = find_link_node(row + 1, column)) return n;
  if (link_node *n = find_link_node(row + 2, column)) return n;
  link_node *here = find_link_node(row, column);
  return here != nullptr ? here->next : nullptr;
}

link_node *find_link_node_above(int row, int column) {
  if (link_node *n = find_link_node(row - 1, column)) return n;
  if (link_node *n = find_link_node(row - 2, column)) return n;
  link_node *here = find_link_node(row, column);
  return here != nullptr ? here->prev : nullptr;
}

link_node *quick_key_link_node(int key) {
  if (key == 0) return nullptr;
  for (link_node *n = start_link; n != nullptr; n = n->next)
    if (n->quick_key == key) return n;
  return nullptr;
}
