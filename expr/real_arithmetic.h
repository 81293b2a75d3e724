#pragma once

#include "core/variant_ops.h"
#include "expr/operator_nodes.h"

namespace krv {

// The value + - * / ^ give two real numbers when it is a real number (true); false for
// the other operators and for a power that is not real (then the value operations decide).
inline bool RealBinaryValue(TKRVBinaryOp op, double a, double b, double& result) {
  switch (op) {
    case TKRVBinaryOp::Add: result = VarRealArithmetic(VarOp::Add, a, b); return true;
    case TKRVBinaryOp::Subtract: result = VarRealArithmetic(VarOp::Subtract, a, b); return true;
    case TKRVBinaryOp::Multiply: result = VarRealArithmetic(VarOp::Multiply, a, b); return true;
    case TKRVBinaryOp::Divide: result = VarRealArithmetic(VarOp::Divide, a, b); return true;
    case TKRVBinaryOp::Power: return VarRealPower(a, b, result);
    default: return false;
  }
}

}  // namespace krv
