#pragma once
// The data object's field that holds its stored Orvek code. Apart from the
// service: the game's field names and the Orvek compiler's name ids share a
// name.
#include <string>

class TQuillmoranObject;

void WriteStoredCode(TQuillmoranObject& object, const std::string& code);
std::string ReadStoredCode(const TQuillmoranObject& object);
