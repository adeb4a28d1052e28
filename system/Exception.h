#pragma once

#include <exception>
#include <string>

// The base of every failure the program reports with a message. Handlers that
// report failures catch exactly this class; they let any other exception through.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// A text-file operation failed; the message is the platform's own.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};
