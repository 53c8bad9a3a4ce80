package com.shop.web;

import com.shop.service.OrderService;
import java.util.List;
import java.util.Map;
import org.springframework.beans.factory.annotation.Autowired;
import org.springframework.hateoas.MediaTypes;
import org.springframework.http.MediaType;
import org.springframework.web.bind.annotation.GetMapping;
import org.springframework.web.bind.annotation.PathVariable;
import org.springframework.web.bind.annotation.PostMapping;
import org.springframework.web.bind.annotation.RequestBody;
import org.springframework.web.bind.annotation.RequestMapping;
import org.springframework.web.bind.annotation.RequestMethod;
import org.springframework.web.bind.annotation.RequestParam;
import org.springframework.web.bind.annotation.RestController;

@RestController
public class OrderController {
    @Autowired
    private OrderService orderService;

    public OrderController() {}

    @GetMapping("/orders/{id:\\d+}")
    public Order get(@PathVariable("id") long orderId) { return new Order(orderId, "pen"); }

    @PostMapping("/orders")
    public Order create(@RequestBody Order order) { return order; }

    @GetMapping("/orders/search")
    public List<Order> search(@RequestParam String q, int limit) { return List.of(new Order(limit, q)); }

    @GetMapping(value = "/orders/text", produces = MediaType.TEXT_PLAIN_VALUE)
    public String text() { return "hi"; }

    @GetMapping(value = "/orders/hal", produces = {MediaTypes.HAL_JSON_VALUE, MediaType.APPLICATION_JSON_VALUE})
    public Order hal() { return new Order(7, "pen"); }

    @GetMapping("/orders/by-name")
    public Map<String, Order> byName() { return Map.of("pen", new Order(7, "pen")); }

    @RequestMapping(value = "/orders/trace", method = RequestMethod.TRACE)
    public Order trace() { return new Order(7, "pen"); }

    @RequestMapping(value = "/orders/both", method = {RequestMethod.GET, RequestMethod.POST})
    public int both() { return 2; }

    @GetMapping("/say/{word}/a\"b\\c")
    public int quoted(@PathVariable String word) { return 1; }

    @GetMapping
    public int noPath() { return 1; }
}
