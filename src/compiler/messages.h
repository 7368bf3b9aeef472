// The messages of the formula compiler, in the words shown to the user.
#pragma once

namespace compiler {

constexpr char MsgQuoteMissing[] = "' mangler";      // a quote without its closing quote
constexpr char MsgIllegalNumber[] = "Illegalt tal";  // a bad number, or a character of no class
constexpr char MsgIllegalRelation[] = "Illegal relation";
constexpr char MsgOpenMissing[] = "( mangler";             // a closing bracket with none open
constexpr char MsgCloseMissing[] = "Mangler )";            // a bracket still open at the end
constexpr char MsgOperatorMissing[] = "Operator mangler";  // an operand right after an operand
constexpr char MsgNumberExpected[] = "Tal savnes";         // a two-operand operator where an operand belongs
constexpr char MsgOperatorExpected[] = "Operator savnes";  // a prefix operator right after an operand
constexpr char MsgNumberMissing[] = "Tal mangler";         // an operator without its operand
constexpr char MsgTypeMismatch[] = "Type passer ikke";
constexpr char MsgUnknownField[] = "Ukendt felt";
constexpr char MsgIllegalIndex[] = "Illegal index";
constexpr char MsgEmptyStatement[] = "Tomt udsagn";
constexpr char MsgTooManyTexts[] = "For mange tekster";  // an eleventh quoted text
constexpr char MsgTooLong[] = "Formel for lang";         // stacks or code area full

}  // namespace compiler
