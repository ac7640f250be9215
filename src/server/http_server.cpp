/*
 * Carries each request from a socket to a worker thread and back. Accept gives a connection its
 * own Session, which reads one request, queues a job on one of two worker sets, and gets the
 * response posted back to its strand to write before it reads again or closes. The pending handler
 * or job holds the shared_ptr that keeps a session alive. Listen must come before Run, since it
 * opens the acceptor and makes the worker sets that sessions use.
 */
#include "server/http_server.h"

#include <utility>  // before Asio: Boost 1.74 uses std::exchange without it

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr auto kIdle = std::chrono::seconds(30);  // a connection that sends nothing this long is closed
constexpr std::uint32_t kHeaderLimit = 8 * 1024;
constexpr std::uint64_t kBodyLimit = 16 * 1024;

const char* Reason(int status) {
  return http::obsolete_reason(static_cast<http::status>(status)).data();
}

// A fixed set of threads, each with its own database connection, taking
// jobs from a bounded queue.
class Workers {
 public:
  using Job = std::function<void(Sql*)>;
  Workers(int threads, std::size_t cap, std::function<std::unique_ptr<Sql>()> open)
      : cap_(cap), open_(std::move(open)) {
    for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { Loop(); });
  }
  // Jobs already running are finished and joined; those still queued are destroyed without being
  // run.
  ~Workers() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
  }
  bool Post(Job job) {
    {
      std::lock_guard lock(m_);
      // Only waiting jobs count: with 8 threads and a cap of 256, up to 264 can be in hand. On
      // false the job will not run, so the caller has to answer.
      if (queue_.size() >= cap_) return false;
      queue_.push_back(std::move(job));
    }
    cv_.notify_one();
    return true;
  }

 private:
  void Loop() {
    std::unique_ptr<Sql> sql;
    for (;;) {
      Job job;
      {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      // Opened by the thread that uses it, on its first job, then kept for later ones.
      if (!sql) {
        try {
          sql = open_();
        } catch (const std::exception&) {
          sql.reset();  // answered 503; opened again for the next job
        }
      }
      job(sql.get());
    }
  }

  std::size_t cap_;
  std::function<std::unique_ptr<Sql>()> open_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Job> queue_;
  bool stop_ = false;
  // Last, so that the mutex, queue and stop flag exist before the first thread enters Loop.
  std::vector<std::thread> threads_;
};

}  // namespace

struct HttpServer::Impl {
  HttpOptions o;
  const Api& api;
  net::io_context ioc;
  tcp::acceptor acceptor{ioc};
  net::signal_set signals{ioc, SIGINT, SIGTERM};
  // Counts living Session objects. Atomic because a worker dropping its job may release the last
  // reference.
  std::atomic<std::size_t> sessions{0};
  std::optional<Workers> reads, submits;

  Impl(HttpOptions opts, const Api& a) : o(std::move(opts)), api(a) {}
  void Accept();
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, HttpServer::Impl& impl)
      : stream_(std::move(socket)), impl_(impl) {
    beast::error_code ec;
    auto ep = stream_.socket().remote_endpoint(ec);
    if (!ec) address_ = ep.address().to_string();
    ++impl_.sessions;
  }
  ~Session() { --impl_.sessions; }

  // Separate from the constructor because shared_from_this needs an owning shared_ptr first.
  void Start() {
    net::dispatch(stream_.get_executor(), beast::bind_front_handler(&Session::Read, shared_from_this()));
  }

 private:
  void Read() {
    // A parser takes one message only, so each request gets a new one. buffer_ is kept, as it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kBodyLimit);
    // One deadline for the whole read, not renewed by each packet. Time spent with a worker does
    // not count, as no stream operation is pending then.
    stream_.expires_after(kIdle);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&Session::OnRead, shared_from_this()));
  }

  void OnRead(beast::error_code ec, std::size_t) {
    if (ec == http::error::body_limit) return Refuse(413, "a body is at most 16 KiB");
    if (ec == http::error::header_limit) return Refuse(431, "the request's header is over 8 KiB");
    // The peer has gone or stayed silent, so no answer is written.
    if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
        ec == net::error::operation_aborted || ec == net::error::connection_reset)
      return Close();
    if (ec) return Refuse(400, "not an HTTP request this server reads");
    http::request<http::string_body> req = parser_->release();
    keepAlive_ = req.keep_alive();
    version_ = req.version();
    Request r;
    r.method = std::string(req.method_string());
    r.target = std::string(req.target());
    r.authorization = std::string(req[http::field::authorization]);
    r.address = address_;
    // A client can send this header itself, so it counts only when the options say a proxy sets
    // it.
    if (impl_.o.trustProxy) {
      auto real = req["X-Real-IP"];
      if (!real.empty()) r.address = std::string(real);
    }
    r.body = std::move(req.body());
    // POST /v1/runs goes to the submit workers; GET /v1/runs/12 goes to the readers.
    const bool submit = r.method == "POST" && r.target.starts_with("/v1/runs");
    auto self = shared_from_this();
    const Api& api = impl_.api;
    auto job = [self, &api, r = std::move(r)](Sql* sql) {
      Response resp;
      if (sql) {
        resp = api.Handle(r, *sql);
      } else {
        resp.status = 503;
        resp.body = R"({"error":"the boards are away for a moment: try again shortly"})";
        resp.retryAfter = 1;
      }
      // The stream and the session's fields belong to the strand, so the worker hands the response
      // over instead of writing it.
      net::post(self->stream_.get_executor(), [self, resp = std::move(resp)]() mutable {
        self->Reply(std::move(resp));
      });
    };
    Workers& set = submit ? *impl_.submits : *impl_.reads;
    if (!set.Post(std::move(job))) {
      Response busy;
      busy.status = 503;
      busy.body = R"({"error":"the server is busy: try again shortly"})";
      busy.retryAfter = 1;
      Reply(std::move(busy));
    }
  }

  void Refuse(int status, const char* why) {
    // After a failed parse the start of the next request is unknown, so the connection cannot be
    // reused. The reason goes into the JSON unescaped and must hold no quotes or backslashes.
    keepAlive_ = false;
    Response r;
    r.status = status;
    r.body = std::string(R"({"error":")") + why + "\"}";
    Reply(std::move(r));
  }

  void Reply(Response r) {
    // A member, because async_write needs it alive until OnWrite.
    res_ = {};
    res_.version(version_ ? version_ : 11);
    res_.result(static_cast<unsigned>(r.status));
    res_.reason(Reason(r.status));
    res_.set(http::field::content_type, r.contentType);
    res_.set(http::field::cache_control, "no-store");
    if (r.retryAfter >= 0) res_.set(http::field::retry_after, std::to_string(r.retryAfter));
    res_.keep_alive(keepAlive_);
    res_.body() = std::move(r.body);
    // Sets the length from the body, so it has to follow the body's assignment.
    res_.prepare_payload();
    stream_.expires_after(kIdle);
    http::async_write(stream_, res_, beast::bind_front_handler(&Session::OnWrite, shared_from_this()));
  }

  void OnWrite(beast::error_code ec, std::size_t) {
    if (ec || !keepAlive_) return Close();
    Read();
  }

  void Close() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream_.close();
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> res_;
  HttpServer::Impl& impl_;
  std::string address_;
  bool keepAlive_ = false;
  unsigned version_ = 11;
};

}  // namespace

void HttpServer::Impl::Accept() {
  // Each socket gets its own strand, so one session's handlers never overlap even with several I/O
  // threads. A single accept is pending at a time, so the cap check and the count's increase
  // cannot race with another accept.
  acceptor.async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted) return;
    if (!ec) {
      if (sessions.load() >= o.maxConnections) {
        beast::error_code ignored;
        socket.close(ignored);  // over the cap: the proxy's limits should have stopped it
      } else {
        std::make_shared<Session>(std::move(socket), *this)->Start();
      }
    }
    Accept();
  });
}

HttpServer::HttpServer(HttpOptions options, const Api& api)
    : impl_(std::make_unique<Impl>(std::move(options), api)) {}

HttpServer::~HttpServer() {
  Stop();
  // Joined while the io_context still exists, since a running job posts its reply there.
  impl_->reads.reset();
  impl_->submits.reset();
}

void HttpServer::Listen() {
  auto& i = *impl_;
  const tcp::endpoint ep(net::ip::make_address(i.o.host), i.o.port);
  i.acceptor.open(ep.protocol());
  // Set before bind, so a restart is not refused over old connections still in TIME_WAIT.
  i.acceptor.set_option(net::socket_base::reuse_address(true));
  i.acceptor.bind(ep);
  i.acceptor.listen(net::socket_base::max_listen_connections);
  i.reads.emplace(i.o.readWorkers, i.o.queue, i.o.openSql);
  i.submits.emplace(i.o.submitWorkers, i.o.queue, i.o.openSql);
}

unsigned short HttpServer::port() const { return impl_->acceptor.local_endpoint().port(); }

void HttpServer::Run() {
  auto& i = *impl_;
  i.signals.async_wait([this](beast::error_code, int) { Stop(); });
  i.Accept();
  std::vector<std::thread> more;
  // Starts at 1 because the calling thread serves too: ioThreads = 2 adds one thread.
  for (int t = 1; t < i.o.ioThreads; ++t) more.emplace_back([&i] { i.ioc.run(); });
  i.ioc.run();
  for (auto& t : more) t.join();
}

// Returns at once without draining: handlers not yet started, replies included, are left unrun.
void HttpServer::Stop() { impl_->ioc.stop(); }

}  // namespace server
