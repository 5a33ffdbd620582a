#include "model/cat_objects.h"

#include "model/key_compare.h"
#include "model/nested_object.h"

namespace zkv {

TCatObjects::TCatObjects() = default;
TCatObjects::~TCatObjects() = default;
TCatObjects::TCatObjects(TCatObjects&&) noexcept = default;
TCatObjects& TCatObjects::operator=(TCatObjects&&) noexcept = default;

TCatYAMLNestedObject* TCatObjects::Append(std::unique_ptr<TCatYAMLNestedObject> node) {
  items_.push_back(std::move(node));
  return items_.back().get();
}

void TCatObjects::RemoveAt(std::size_t i) {
  index_.reset();
  std::unique_ptr<TCatYAMLNestedObject> gone = std::move(items_[i]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
}

std::vector<std::unique_ptr<TCatYAMLNestedObject>> TCatObjects::TakeAll() noexcept {
  index_.reset();
  return std::move(items_);
}

void TCatObjects::CatchUpIndex() const {
  if (!index_) index_ = std::make_unique<Index>();
  for (std::size_t i = index_->indexed; i < items_.size(); ++i) {
    TCatYAMLNestedObject* n = items_[i].get();
    index_->loose.try_emplace(LooseKey(n->Name.view()), n);
    index_->exact.try_emplace(n->Name.str(), n);
  }
  index_->indexed = items_.size();
}

TCatYAMLNestedObject* TCatObjects::FindLoose(std::string_view key) const {
  if (items_.size() < kIndexThreshold) {
    for (const auto& n : items_) {
      if (KeysMatchLoosely(n->Name.view(), key)) return n.get();
    }
    return nullptr;
  }
  CatchUpIndex();
  auto it = index_->loose.find(LooseKey(key));
  return it == index_->loose.end() ? nullptr : it->second;
}

TCatYAMLNestedObject* TCatObjects::FindExact(std::string_view key) const {
  if (items_.size() < kIndexThreshold) {
    for (const auto& n : items_) {
      if (n->Name.view() == key) return n.get();
    }
    return nullptr;
  }
  CatchUpIndex();
  auto it = index_->exact.find(key);
  return it == index_->exact.end() ? nullptr : it->second;
}

std::ptrdiff_t TCatObjects::IndexOf(const TCatYAMLNestedObject* node) const noexcept {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == node) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

}  // namespace zkv
