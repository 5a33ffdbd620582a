#include "pascal/value.h"

#include "pascal/types.h"

namespace zkv::pascal {

TValue MakeDefault(const TType* t) {
  TValue v;
  switch (t->kind) {
    case TTypeKind::Record: {
      v.a = std::make_shared<TAggregate>();
      v.a->items.reserve(t->fields.size());
      for (const TField& f : t->fields) v.a->items.push_back(MakeDefault(f.type));
      break;
    }
    case TTypeKind::StaticArray: {
      v.a = std::make_shared<TAggregate>();
      const auto count = static_cast<std::size_t>(t->high - t->low + 1);
      if (t->element->IsValueAggregate()) {
        v.a->items.reserve(count);
        for (std::size_t k = 0; k < count; ++k) v.a->items.push_back(MakeDefault(t->element));
      } else {
        v.a->items.resize(count);
      }
      break;
    }
    case TTypeKind::Set:
    case TTypeKind::EmptySet: v.a = std::make_shared<TAggregate>(); break;
    default: break;
  }
  return v;
}

TValue CopyValue(const TValue& v, const TType* t) {
  if (!t->IsValueAggregate() || !v.a) return v;
  TValue out;
  out.a = std::make_shared<TAggregate>();
  out.a->bits = v.a->bits;
  if (t->kind == TTypeKind::Set) return out;
  out.a->items.reserve(v.a->items.size());
  for (std::size_t k = 0; k < v.a->items.size(); ++k) {
    const TType* cell = t->kind == TTypeKind::Record ? t->fields[k].type : t->element;
    out.a->items.push_back(CopyValue(v.a->items[k], cell));
  }
  return out;
}

}  // namespace zkv::pascal
