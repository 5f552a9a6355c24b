"""A local HTTP server with the pages the network tests ask for.

Prints its port on the first line of standard output, then serves until killed.
"""
import http.server
import sys
import time


PAGES = {
    '/euc.html': ('text/html', '<html><head><meta http-equiv="Content-Type" '
                  'content="text/html; charset=EUC-JP"></head><body>日本語のページ</body></html>'.encode('euc-jp')),
    '/utf8.html': ('text/html', '<html><head><meta charset="utf-8"></head><body>ユーティーエフ</body></html>'.encode()),
    '/utf8-header': ('text/html; charset=UTF-8', '<p>見出しで</p>'.encode()),
    '/sjis.html': ('text/html', '<p>シフトJIS</p>'.encode('cp932')),
    '/bytes': ('application/octet-stream', bytes([0, 1, 13, 10, 255])),
    '/file.txt': ('text/plain', b'downloaded'),
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type='text/plain', headers=()):
        self.send_response(status)
        self.send_header('Content-Type', content_type)
        self.send_header('Content-Length', str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path in PAGES:
            content_type, body = PAGES[self.path]
            self.reply(200, body, content_type)
        elif self.path == '/agent':
            self.reply(200, self.headers.get('User-Agent', '').encode())
        elif self.path == '/redirect':
            self.reply(302, b'', headers=[('Location', '/file.txt')])
        elif self.path == '/redirect-file':
            self.reply(302, b'', headers=[('Location', 'file:///etc/hostname')])
        elif self.path == '/cut':
            self.send_response(200)
            self.send_header('Content-Length', '1000')
            self.end_headers()
            self.wfile.write(b'only the start')
            self.wfile.flush()
            self.close_connection = True
        elif self.path == '/big':   # past the size a page read into a text may have
            size = 33 << 20
            self.send_response(200)
            self.send_header('Content-Length', str(size))
            self.end_headers()
            try:
                for _ in range(size >> 16):
                    self.wfile.write(bytes(1 << 16))
            except OSError:
                pass
        elif self.path == '/stall':
            self.send_response(200)
            self.send_header('Content-Length', '1000')
            self.end_headers()
            self.wfile.write(b'x')
            self.wfile.flush()
            time.sleep(120)
        else:
            self.reply(404, b'not here')

    def do_POST(self):
        length = int(self.headers.get('Content-Length', '0'))
        body = self.rfile.read(length)
        echo = self.headers.get('Content-Type', '').encode() + b'|' + body
        self.reply(200, echo)


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
print(server.server_address[1], flush=True)
server.serve_forever()
