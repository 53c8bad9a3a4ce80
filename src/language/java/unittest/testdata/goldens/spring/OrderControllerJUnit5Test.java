package com.shop.web;

import com.fasterxml.jackson.databind.ObjectMapper;
import com.shop.service.OrderService;
import java.lang.reflect.Field;
import org.junit.jupiter.api.*;
import static org.junit.jupiter.api.Assertions.*;
import org.springframework.beans.factory.annotation.Autowired;
import org.springframework.boot.test.autoconfigure.web.servlet.WebMvcTest;
import org.springframework.boot.test.mock.mockito.MockBean;
import org.springframework.hateoas.MediaTypes;
import org.springframework.http.HttpMethod;
import org.springframework.http.MediaType;
import org.springframework.test.web.servlet.MockMvc;
import static org.springframework.test.web.servlet.request.MockMvcRequestBuilders.get;
import static org.springframework.test.web.servlet.request.MockMvcRequestBuilders.post;
import static org.springframework.test.web.servlet.request.MockMvcRequestBuilders.request;
import static org.springframework.test.web.servlet.result.MockMvcResultMatchers.content;
import static org.springframework.test.web.servlet.result.MockMvcResultMatchers.jsonPath;
import static org.springframework.test.web.servlet.result.MockMvcResultMatchers.status;

@WebMvcTest(OrderController.class)
public class OrderControllerJUnit5Test {
	@Autowired
	private MockMvc mockMvc;

	@MockBean
	private OrderService orderService;

	@Autowired
	private OrderController orderController;

	@Test
	public void get1() throws Exception {
		this.mockMvc.perform(get("/orders/{id}", 7L))
			.andExpect(status().isOk())
			.andExpect(content().contentType(MediaType.APPLICATION_JSON_VALUE))
			.andExpect(jsonPath("$.id").value(7L))
			.andExpect(jsonPath("$.name").value("pen"));
	}

	@Test
	public void create1() throws Exception {
		Order order = new Order();
		final Field fieldId = Order.class.getDeclaredField("id");
		fieldId.setAccessible(true);
		fieldId.set(order, 7L);
		final Field fieldName = Order.class.getDeclaredField("name");
		fieldName.setAccessible(true);
		fieldName.set(order, "pen");
		ObjectMapper objectMapper = new ObjectMapper();
		String json = objectMapper.writeValueAsString(order);
		this.mockMvc.perform(post("/orders").content(json).contentType(MediaType.APPLICATION_JSON_VALUE))
			.andExpect(status().isOk())
			.andExpect(content().contentType(MediaType.APPLICATION_JSON_VALUE))
			.andExpect(jsonPath("$.id").value(7L))
			.andExpect(jsonPath("$.name").value("pen"));
	}

	@Test
	public void search1() throws Exception {
		this.mockMvc.perform(get("/orders/search")
				.param("limit", "3")
				.param("q", "pen"))
			.andExpect(status().isOk())
			.andExpect(content().contentType(MediaType.APPLICATION_JSON_VALUE));
	}

	@Test
	public void search2() throws Exception {
		this.mockMvc.perform(get("/orders/search")
				.param("limit", "3"))
			.andExpect(status().isBadRequest());
	}

	@Test
	public void text1() throws Exception {
		this.mockMvc.perform(get("/orders/text"))
			.andExpect(status().isOk())
			.andExpect(content().contentType(MediaType.TEXT_PLAIN_VALUE + "; charset=UTF-8"))
			.andExpect(content().string("hi"));
	}

	@Test
	public void hal1() throws Exception {
		this.mockMvc.perform(get("/orders/hal"))
			.andExpect(status().isOk())
			.andExpect(content().contentType(MediaTypes.HAL_JSON_VALUE))
			.andExpect(jsonPath("$.id").value(7L))
			.andExpect(jsonPath("$.name").value("pen"));
	}

	@Test
	public void byName1() throws Exception {
		this.mockMvc.perform(get("/orders/by-name"))
			.andExpect(status().isOk())
			.andExpect(content().contentType(MediaType.APPLICATION_JSON_VALUE));
	}

	@Test
	public void trace1() throws Exception {
		this.mockMvc.perform(request(HttpMethod.TRACE, "/orders/trace"))
			.andExpect(status().isOk())
			.andExpect(content().contentType(MediaType.APPLICATION_JSON_VALUE));
	}

	@Test
	public void both1() {
		int expected = 2;
		int actual = orderController.both();

		assertEquals(expected, actual);
	}

	@Test
	public void quoted1() throws Exception {
		this.mockMvc.perform(get("/say/{word}/a\"b\\c", "x"))
			.andExpect(status().isOk())
			.andExpect(content().contentType(MediaType.APPLICATION_JSON_VALUE))
			.andExpect(content().string("1"));
	}

	@Test
	public void noPath1() {
		int expected = 1;
		int actual = orderController.noPath();

		assertEquals(expected, actual);
	}
}
