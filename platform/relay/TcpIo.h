#pragma once
#include <asio.hpp>
#include <memory>
#include <thread>
#include <vector>

// Network threads for TCP relay links. Many links can share one (a load test runs hundreds).
class TcpIo {
public:
    explicit TcpIo(int threads = 1);
    ~TcpIo();
    TcpIo(const TcpIo &) = delete;
    TcpIo &operator=(const TcpIo &) = delete;

    asio::io_context &Context() { return context; }
    // The process's default, started on first use.
    static std::shared_ptr<TcpIo> Shared();

private:
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::vector<std::thread> threads;
};
