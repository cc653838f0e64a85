#include <ClassInfo.h>

#include <cxxabi.h>
#include <stdlib.h>

#include <map>
#include <mutex>
#include <string>

const char* __class_name(const std::type_info& info)
{
	// Demangled once per type and kept, so that the pointer stays valid.
	static std::mutex sLock;
	static std::map<const std::type_info*, std::string>* sNames =
	    new std::map<const std::type_info*, std::string>;
	std::lock_guard<std::mutex> guard(sLock);
	auto found = sNames->find(&info);
	if (found != sNames->end())
		return found->second.c_str();
	int status = 0;
	char* demangled = abi::__cxa_demangle(info.name(), NULL, NULL, &status);
	std::string name = status == 0 && demangled != NULL ? demangled : info.name();
	free(demangled);
	return sNames->emplace(&info, name).first->second.c_str();
}
