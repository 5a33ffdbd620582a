// Format checks of typed values: the tests a value must pass for its cat_type.
#pragma once
